// The wardrobe's and the currency exchange's art, registered as "Sprites/<name>" (pivot centre,
// 100 pixels per unit):
//
//   name                 | size    | notes
//   ---------------------+---------+------------------------------------------------------------
//   WardrobeButtonOk     | 240x88  | green confirm button: a check mark and "OK"
//   WardrobeButtonLocked | 240x88  | grey confirm button with a padlock: the look while locked
//   WardrobeLockBadge    | 200x64  | a padlock tag; the threshold score goes on its right half
//   WardrobeIconHat      | 64x64   | a small top hat: the hat row's glyph
//   WardrobeIconGlasses  | 64x64   | a small pair of glasses: the glasses row's glyph
//   WardrobeOfferCard    | 230x150 | frosty exchange card with a lighter band for the price
//   WardrobeIconSwap     | 64x64   | two curved arrows: "exchange"
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

namespace assets {

// Every sprite of the table, each named as its registry name without "Sprites/".
std::vector<std::shared_ptr<render::Sprite>> DrawWardrobeSprites();
// Registers them under "Sprites/<name>" unless already there.
void RegisterWardrobeArt(engine::ResourceRegistry& registry);

}  // namespace assets
