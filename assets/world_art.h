// The world's and the interface's sprites, registered as "Sprites/<name>". Sizes in pixels,
// pivot 0..1 from the sprite's bottom-left, ppu = pixels per world unit.
//
//   name                 | size    | ppu | pivot        | notes
//   ---------------------+---------+-----+--------------+------------------------------------------------
//   IceFloe0..IceFloe3   | 300x80  | 100 | (0.5, 0.925) | floe looks; the pivot is the middle of the flat
//   IceFloe              |         |     |              |   standing surface (row 6), so it stands at y = 0;
//                        |         |     |              |   "IceFloe" is the same sprite as "IceFloe0"
//   IceFloeSmall         | 150x60  | 100 | (0.5, 0.9)   | surface at row 6
//   FragileFloe          | 200x70  | 100 | (0.5, 0.914) | cracked; surface at row 6
//   Water                | 256x64  | 100 | (0.5, 0.844) | water line (row 10) at the pivot; tiles along x
//   WaterDeep            | 64x64   | 100 | (0.5, 0.5)   | tiles both ways under "Water" (same colour)
//   Lava                 | 256x64  | 100 | (0.5, 0.844) | like Water: surface at the pivot, tiles along x
//   Fish                 | 64x40   | 128 | (0.5, 0.5)   | pickup, faces right
//   Gem                  | 48x48   | 128 | (0.5, 0.5)   | pickup
//   AimMarker            | 48x48   | 100 | (0.5, 0.5)   | points down at the active penguin
//   TrajectoryDot        | 16x16   | 100 | (0.5, 0.5)   | one of the 15 flight-preview dots
//   Smoke                | 64x64   | 100 | (0.5, 0.5)   | soft puff, white (tint it)
//   Bird                 | 96x64   | 100 | (0.5, 0.5)   | faces left
//   Crocodile            | 160x100 | 100 | (0.5, 0)     | bottom centre at the water line, faces left
//   Spider               | 64x80   | 100 | (0.5, 1)     | hangs from the pivot (the thread's end)
//   SpiderWeb            | 128x128 | 100 | (0.5, 0.5)   |
//   Spike                | 64x48   | 100 | (0.5, 0)     | stands on its base
//   TrapBall             | 64x64   | 100 | (0.5, 0.5)   |
//   Mountain0..Mountain2 | 512x256 | 64  | (0.5, 0)     | backdrop ranges, near to far, stand on their base
//   Sky                  | 64x256  | 32  | (0.5, 0.5)   | vertical gradient; stretch it over the view
//   Snowflake            | 32x32   | 100 | (0.5, 0.5)   |
//   Cloud                | 160x80  | 100 | (0.5, 0.5)   |
//   Button               | 192x72  | 100 | (0.5, 0.5)   | light rounded button (tints well)
//   Panel                | 256x192 | 100 | (0.5, 0.5)   | rounded panel
//   IconFish, IconGem    | 64x64   | 100 | (0.5, 0.5)   | currency icons
//   IconPause, IconSoundOn, IconSoundOff, IconShare, IconHome, IconReplay
//                        | 64x64   | 100 | (0.5, 0.5)   | white glyphs with a dark outline
//   Arrow                | 96x48   | 100 | (0.5, 0.5)   | wind arrow, points right (flip for left)
//   BeltBlue, BeltRed    | 84x24   | 128 | (0.5, 0.625) | waist belts, placed at penguin slot 3
#pragma once
#include <memory>
#include <vector>

#include "platform/render/sprite.h"

namespace assets {

// Every sprite of the table, each named as its registry name, in table order.
std::vector<std::shared_ptr<render::Sprite>> DrawWorldSprites();

}  // namespace assets
