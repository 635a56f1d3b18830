/*
 * Loads the sprites of one skin, from a sheet resource or else from the sprites registered under
 * the same path, and lays them over the card's images by position.
 */
#include "frontend/SetupSkin2D.h"

#include "frontend/SkinSO.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"

void SetupSkin2D::SetupSkin(const SkinSO* skinSO) {
    if (!skinSO) {
        engine::LogError("SetupSkin2D: no skin to show on " + name());
        return;
    }
    const std::string path = "Skin/" + skinSO->spritePath;
    if (auto sheet = engine::Resources::Load<render::SpriteSheet>(path))
        setup = sheet->sprites;
    else
        setup = engine::Resources::LoadAll<render::Sprite>(path);
    // The setup member is already replaced by now, so after this failure it is empty while the
    // images keep their old sprites.
    if (setup.empty()) {
        engine::LogError("SetupSkin2D: no sprite sheet \"" + path + "\"");
        return;
    }
    if (bagianTubuh.size() > setup.size())
        engine::LogWarning(engine::Format("SetupSkin2D: {0} images but the sheet \"{1}\" has {2} sprites",
                                          bagianTubuh.size(), path, setup.size()));
    for (size_t k = 0; k < bagianTubuh.size() && k < setup.size(); ++k)
        if (ui::Image* img = bagianTubuh[k].get()) img->setSprite(setup[k]);
}
