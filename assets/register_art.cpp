/*
 * Draws the art and stores it in the resource registry under path-like keys, then hands hats and
 * glasses back as numbered lists. RegisterArt fills the keys that LoadHats and LoadGlasses read,
 * so it belongs before them. A skin and its sheet are linked by spritePath, which forms the
 * sheet's key after "Skin/".
 */
#include <string>

#include "assets/accessory_art.h"
#include "assets/skins.h"
#include "assets/world_art.h"

namespace assets {

namespace {

std::vector<std::shared_ptr<render::Sprite>> LoadIndexed(const engine::ResourceRegistry& registry,
                                                         const std::string& folder, int count) {
    std::vector<std::shared_ptr<render::Sprite>> out;
    // One entry is pushed per number whatever Load returns, so out[i] belongs to the key ending in
    // i.
    for (int i = 0; i < count; ++i) out.push_back(registry.Load<render::Sprite>(folder + std::to_string(i)));
    return out;
}

}  // namespace

void RegisterArt(engine::ResourceRegistry& registry) {
    // The log goes first: readers of the "SkinSO" folder expect it ahead of the catalogue.
    std::shared_ptr<SkinSO> log = LogSkin();
    registry.Register<SkinSO>(std::string("SkinSO/") + kLogAssetName, log);
    registry.Register<render::SpriteSheet>("Skin/" + log->spritePath, DrawPenguinSheet(LogLook(), log->spritePath));

    std::vector<std::shared_ptr<SkinSO>> catalogue = SkinCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const auto& skin = catalogue[i];
        // The catalogue position also picks the asset name and the look, so reordering the
        // catalogue alone would pair skins with the wrong sheets.
        registry.Register<SkinSO>("SkinSO/" + SkinAssetName(static_cast<int>(i)), skin);
        registry.Register<render::SpriteSheet>("Skin/" + skin->spritePath,
                                               DrawPenguinSheet(SkinLook(static_cast<int>(i)), skin->spritePath));
    }

    std::vector<std::shared_ptr<render::Sprite>> hats = DrawHats();
    // Starts at 1, so nothing is stored here for number 0, although LoadIndexed asks for it too.
    for (size_t i = 1; i < hats.size(); ++i) registry.Register<render::Sprite>("Accs/hat/" + std::to_string(i), hats[i]);
    std::vector<std::shared_ptr<render::Sprite>> glasses = DrawGlasses();
    for (size_t i = 1; i < glasses.size(); ++i)
        registry.Register<render::Sprite>("Accs/glasses/" + std::to_string(i), glasses[i]);

    for (const auto& sprite : DrawWorldSprites()) registry.Register<render::Sprite>("Sprites/" + sprite->name, sprite);
}

std::vector<std::shared_ptr<render::Sprite>> LoadHats(const engine::ResourceRegistry& registry) {
    return LoadIndexed(registry, "Accs/hat/", kHatCount);
}

std::vector<std::shared_ptr<render::Sprite>> LoadGlasses(const engine::ResourceRegistry& registry) {
    return LoadIndexed(registry, "Accs/glasses/", kGlassesCount);
}

}  // namespace assets
