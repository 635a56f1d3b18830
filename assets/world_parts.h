// The drawing functions behind DrawWorldSprites, one per sprite (sizes and pivots in world_art.h).
#pragma once
#include <memory>
#include <string>

#include "assets/art_draw.h"

namespace assets::world {

using SpritePtr = std::shared_ptr<render::Sprite>;

// Floes (floe_art.cpp).
SpritePtr IceFloe(int variant);
SpritePtr IceFloeSmall();
SpritePtr FragileFloe();

// Pickups and play marks (pickup_art.cpp).
SpritePtr Fish(const std::string& name, int width, int height, float pixelsPerUnit);
SpritePtr Gem(const std::string& name, int size, float pixelsPerUnit);
SpritePtr AimMarker();
SpritePtr TrajectoryDot();
SpritePtr Smoke();

// Hazards (hazard_art.cpp).
SpritePtr Bird();
SpritePtr Crocodile();
SpritePtr Spider();
SpritePtr SpiderWeb();
SpritePtr Spike();
SpritePtr TrapBall();

// Scenery (scenery_art.cpp).
SpritePtr Water();
SpritePtr WaterDeep();
SpritePtr Lava();
SpritePtr Mountain(int variant);
SpritePtr Sky();
SpritePtr LavaSky();
SpritePtr Snowflake();
SpritePtr Cloud();

// Interface (ui_art.cpp).
SpritePtr Button();
SpritePtr Panel();
// The dim layer behind a panel: it keeps what is below visible but out of the way.
SpritePtr Dim();
SpritePtr Icon(const std::string& name);  // IconPause, IconSoundOn, ... (not the currency icons)
SpritePtr Arrow();

}  // namespace assets::world
