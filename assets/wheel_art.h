// The fortune wheel's art, registered as "Sprites/<name>" (100 pixels per unit):
//
//   name          | size    | pivot      | notes
//   --------------+---------+------------+------------------------------------------------------
//   WheelFace     | 512x512 | (0.5, 0.5) | the turning disc: frosty ice, bright in the middle
//   WheelRim      | 576x576 | (0.5, 0.5) | navy and gold ring with light bulbs, laid over the face
//   WheelHub      | 128x128 | (0.5, 0.5) | gold cap with a star for the middle
//   WheelPointer  | 96x128  | (0.5, 0.5) | red pointer aiming down at the piece on top
//   WheelLine     | 8x256   | (0.5, 0)   | separator between pieces, from the middle outwards
//   WheelRays     | 256x256 | (0.5, 0.5) | golden sunburst behind a won skin
//   WheelCheck    | 48x48   | (0.5, 0.5) | green check: the skin is owned
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

namespace assets {

// Every sprite of the table, each named as its registry name without "Sprites/".
std::vector<std::shared_ptr<render::Sprite>> DrawWheelSprites();
// Registers them under "Sprites/<name>" unless already there.
void RegisterWheelArt(engine::ResourceRegistry& registry);

}  // namespace assets
