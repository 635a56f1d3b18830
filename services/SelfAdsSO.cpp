/*
 * Draws one active house advert and turns the button on this object into a link to that advert's
 * store page. Start asks the list asset for an entry first, looks up the text and image children
 * by position, and then either hides the object or sets the picture and the click listener.
 */
#include "services/SelfAdsSO.h"

#include "platform/sdk/share.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

std::optional<ManualAds> SelfAdsSO::GetAds() const {
    std::vector<const ::ManualAds*> active;
    for (const ::ManualAds& entry : ManualAds)
        if (entry.active) active.push_back(&entry);
    if (active.empty()) return std::nullopt;
    return *active[engine::Random::Range(0, static_cast<int>(active.size()))];
}

void RandomSelfAds::Start() {
    ads = config ? config->GetAds() : std::nullopt;
    engine::Transform& t = transform();
    if (t.childCount() > 0) tmp = t.GetChild(0)->gameObject()->GetComponent<ui::Text>();
    if (t.childCount() > 1) img = t.GetChild(1)->gameObject()->GetComponent<ui::Image>();
    if (!ads) {
        engine::LogWarning("RandomSelfAds: no active house advert on " + name() + "; the button is hidden");
        gameObject()->SetActive(false);
        return;
    }
    if (img) img->setSprite(ads->sprite);
    else engine::LogWarning("RandomSelfAds: " + name() + " has no image as its second child");
    auto* button = gameObject()->GetComponent<ui::Button>();
    if (!button) {
        engine::LogWarning("RandomSelfAds: " + name() + " is not a button");
        return;
    }
    std::string address = "market://details?" + ads->url;
    // The address is captured by value because the listener outlives this call, so a later change
    // of ads does not alter what a click opens.
    button->onClick.AddListener([address] { engine::Engine::Current().Service<sdk::UrlOpener>().OpenURL(address); });
}
