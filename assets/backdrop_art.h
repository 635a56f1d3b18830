// The run scenes' moving backdrop, registered as "Scenery/<name>". Sizes in pixels, pivot 0..1
// from the sprite's bottom-left, ppu = pixels per world unit.
//
//   name                  | size    | ppu | pivot      | notes
//   ----------------------+---------+-----+------------+------------------------------------------
//   Backdrop0..Backdrop2  | 256x256 | 40  | (0.5, 0.5) | far sky pictures: sun and haze, aurora,
//                         |         |     |            |   pale moon; mostly transparent over "Sky"
//   Icebergs              | 512x128 | 64  | (0.5, 0)   | a distant row of icebergs on their base
//   CloudBank             | 512x96  | 64  | (0.5, 0.5) | a soft strip of clouds
//   BgFish0..BgFish2      | 48x24   | 100 | (0.5, 0.5) | dim fish silhouettes under the water, face right
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

namespace assets {

inline constexpr int kBackdropCount = 3;
inline constexpr int kBgFishCount = 3;

// Every sprite of the table, named as in the table (without the folder), in table order.
std::vector<std::shared_ptr<render::Sprite>> DrawBackdropSprites();
// Registers them under "Scenery/"; later calls on the same registry do nothing.
void RegisterBackdropArt(engine::ResourceRegistry& registry);

}  // namespace assets
