// SetupSkin2D: dresses the right-hand body of a shop card: image k shows sheet sprite k.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
struct Sprite;
}
namespace ui {
class Image;
}
struct SkinSO;

class SetupSkin2D : public engine::Component {
public:
    std::vector<engine::Ref<ui::Image>> bagianTubuh;         // the card's body-part images
    std::shared_ptr<render::Sprite> blueBelt, redBelt;       // read by nothing
    std::vector<std::shared_ptr<render::Sprite>> setup;      // the sheet loaded last

    // Loads "Skin/" + skinSO.spritePath and shows sprite k on image k (images past the sheet keep theirs).
    void SetupSkin(const SkinSO* skinSO);
    void SetupSkin(const std::shared_ptr<SkinSO>& skinSO) { SetupSkin(skinSO.get()); }
};
