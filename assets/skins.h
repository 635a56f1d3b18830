// The skin catalogue as data, and the start-up step that draws all art into the resource registry.
//
// Registered paths (RegisterArt):
//   "SkinSO/00_Log"             SkinSO            the log skin (skin index -1), registered first
//   "SkinSO/01_Emperor" ...     SkinSO            the catalogue, entry i at "SkinSO/<NN>_<Name>", NN = i + 1
//   "Skin/0_Log", "Skin/1_Emperor" ...
//                               render::SpriteSheet  five body-part sprites (order in penguin_art.h)
//   "Accs/hat/1".."Accs/hat/5"  render::Sprite    hats; "Accs/hat/0" (no hat) is not registered
//   "Accs/glasses/1".."/4"      render::Sprite    glasses; "Accs/glasses/0" (none) is not registered
//   "Sprites/<name>"            render::Sprite    world and interface sprites (table in world_art.h),
//                                                 including "Sprites/BeltBlue" and "Sprites/BeltRed"
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "assets/penguin_art.h"
#include "frontend/SkinSO.h"
#include "platform/engine/resources.h"

namespace assets {

inline constexpr int kSkinCount = 16;
inline constexpr const char* kLogAssetName = "00_Log";
inline constexpr const char* kLogSheetName = "0_Log";

// The catalogue in skin-index order: entry i has skinID i + 1; entry 0 is free. Icons are drawn on
// every call (about a millisecond each), so keep the result rather than calling it per frame.
std::vector<std::shared_ptr<SkinSO>> SkinCatalogue();
// The log skin's asset (skinID "0", sheet "0_Log"); not part of the catalogue.
std::shared_ptr<SkinSO> LogSkin();
// Asset name of catalogue entry `index` ("01_Emperor"); "00_Log" for -1; empty (logged) otherwise.
std::string SkinAssetName(int index);
// The look the sheet of entry `index` is drawn from; the log for -1; entry 0 (logged) when out of range.
PenguinLook SkinLook(int index);

// Draws every sprite and skin and registers them under the paths above (well under a second).
void RegisterArt(engine::ResourceRegistry& registry);

// The hats / glasses of the registry by index (kHatCount / kGlassesCount entries, entry 0 null),
// ready for CharDB.hats and CharDB.glasses.
std::vector<std::shared_ptr<render::Sprite>> LoadHats(const engine::ResourceRegistry& registry);
std::vector<std::shared_ptr<render::Sprite>> LoadGlasses(const engine::ResourceRegistry& registry);

}  // namespace assets
