// House adverts: the list asset of our own store products and the button that shows one of them
// and opens its store page.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/sprite.h"

namespace ui {
class Image;
class Text;
}  // namespace ui

// One house advert.
class ManualAds {
  public:
    std::string url;                         // the query after "market://details?", e.g. "id=com.example.game"
    std::shared_ptr<render::Sprite> sprite;  // the picture shown
    bool active = false;                     // the entry may be chosen
};

// The list asset.
class SelfAdsSO {
  public:
    std::vector<::ManualAds> ManualAds;

    // One of the active entries, in list order, drawn uniformly with the engine's shared random
    // generator; none when no entry is active.
    std::optional<::ManualAds> GetAds() const;
};

// A house-advert button: its first child holds a text (kept as it is), its second child the
// image that shows the chosen entry's picture. The entry is chosen once, when it starts, and a
// click opens that entry's store page. With no active entry there is nothing to show or open:
// the button hides itself.
class RandomSelfAds : public engine::Component {
  public:
    std::shared_ptr<SelfAdsSO> config;
    std::optional<ManualAds> ads;
    engine::Ref<ui::Text> tmp;
    engine::Ref<ui::Image> img;

    void Start() override;
};
