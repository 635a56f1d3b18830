#include "services/house_ads.h"

#include "platform/sdk/ad_overlay.h"

namespace house_ads {

namespace {

struct Entry {
    const char* url;     // the query after "market://details?"
    const char* sprite;  // resource path of the picture; empty = the drawn house picture
    bool active;
};

// Store entries of our other games.
constexpr Entry kEntries[] = {
    {"id=com.snowvault.penguinparty", "", true},
    {"id=com.snowvault.icefishing", "Sprites/Fish", true},
    {"id=com.snowvault.crocodilecreek", "Sprites/Crocodile", true},
};

}  // namespace

std::shared_ptr<SelfAdsSO> Load(engine::ResourceRegistry& registry) {
    if (auto list = registry.Load<SelfAdsSO>(kAssetPath)) return list;
    auto list = std::make_shared<SelfAdsSO>();
    std::shared_ptr<render::Sprite> drawn;
    for (const Entry& e : kEntries) {
        ManualAds entry;
        entry.url = e.url;
        entry.active = e.active;
        if (*e.sprite) entry.sprite = registry.Load<render::Sprite>(e.sprite);
        if (!entry.sprite) {
            if (!drawn) drawn = sdk::DrawHouseAdvert();
            entry.sprite = drawn;
        }
        list->ManualAds.push_back(std::move(entry));
    }
    registry.Register<SelfAdsSO>(kAssetPath, list);
    return list;
}

}  // namespace house_ads
