// The penguin shop's art, registered as "Sprites/<name>" (pivot centre, 100 pixels per unit):
//
//   name             | size    | notes
//   -----------------+---------+-------------------------------------------------------------
//   ShopButtonBuy    | 240x88  | warm orange action button: a coin and "Buy"
//   ShopButtonEquip  | 240x88  | green action button: a check mark and "Equip"
//   ShopCard         | 256x320 | frosty card face with a rounded rim
//   ShopPlank        | 224x64  | the name board of a card: a blue-ice plank
//   ShopPedestal     | 256x64  | ice disc the stage penguins stand on
//   ShopIconTrial    | 64x64   | a little screen with a play mark: "watch an advert"
//   ShopIconArrow    | 64x64   | a chevron pointing right (mirror it for left)
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

namespace assets {

// Every sprite of the table, each named as its registry name without "Sprites/".
std::vector<std::shared_ptr<render::Sprite>> DrawShopSprites();
// Registers them under "Sprites/<name>" unless already there.
void RegisterShopArt(engine::ResourceRegistry& registry);

}  // namespace assets
