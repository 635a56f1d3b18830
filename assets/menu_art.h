// The main menu's own art, registered as "Sprites/<name>" (pivot centre, 100 pixels per unit):
//
//   name                      | size    | notes
//   --------------------------+---------+---------------------------------------------------
//   MenuTitle                 | 512x160 | the game's name, ice letters with a navy outline
//   MenuRoundButton           | 128x128 | light round button face (tints well)
//   MenuPill                  | 224x64  | dark rounded pill behind a balance
//   MenuPfpFrame              | 128x128 | ring around the profile picture
//   MenuIconShop, MenuIconWardrobe, MenuIconWheel, MenuIconTrophy, MenuIconCloud,
//   MenuIconSignIn, MenuIconInfo, MenuIconLock, MenuIconEdit, MenuIconBack, MenuIconPlay
//                             | 64x64   | white glyphs with a dark outline, like the game's icons
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/resources.h"
#include "platform/render/sprite.h"

namespace assets {

// Every sprite of the table, each named as its registry name without "Sprites/".
std::vector<std::shared_ptr<render::Sprite>> DrawMenuSprites();
// Registers them under "Sprites/<name>" unless already there.
void RegisterMenuArt(engine::ResourceRegistry& registry);

}  // namespace assets
