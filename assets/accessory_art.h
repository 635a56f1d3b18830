// Hats and glasses the wardrobe puts on the penguins, indexed as the save keys store them.
//
//   hat index     | 0 none (null) | 1 beanie | 2 top hat | 3 crown | 4 cap | 5 santa hat
//   glasses index | 0 none (null) | 1 sunglasses | 2 round glasses | 3 star glasses | 4 monocle
//
// Index 0 is a null sprite (a sprite renderer showing null draws nothing); the registry keeps no
// entry for it, so loading "Accs/hat/0" answers null as well. Every sprite is drawn at the penguin's
// scale, 128 px per unit. A hat's pivot is the middle of its brim, to be placed at PenguinHatOffset();
// glasses pivot between the eyes, placed at PenguinGlassesOffset().
#pragma once
#include <memory>
#include <vector>

#include "platform/render/sprite.h"

namespace assets {

inline constexpr int kHatCount = 6;
inline constexpr int kGlassesCount = 5;
// Best endless score that unlocks each hat, by hat index (the catalogue's hat prices).
inline constexpr int kHatScoreThresholds[kHatCount] = {0, 10, 25, 50, 100, 200};

// kHatCount sprites, entry 0 null.
std::vector<std::shared_ptr<render::Sprite>> DrawHats();
// kGlassesCount sprites, entry 0 null.
std::vector<std::shared_ptr<render::Sprite>> DrawGlasses();

}  // namespace assets
