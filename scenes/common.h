// Pieces most scenes share: the sound-effect player and the notice box.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace render {
struct Sprite;
}

class Notice;
class Sfx;

namespace scenes {

// An "Sfx" object with its audio source and the game's clips.
Sfx* MakeSfx();
// The notice box on its own canvas above everything but the fader; hidden.
Notice* MakeNotice();
// The drawn sprite "Sprites/<name>", or null when it is not registered.
std::shared_ptr<render::Sprite> Art(const std::string& name);
// A world picture: a sprite renderer on its own object at a pose, on a sorting layer and order.
engine::GameObject* Picture(const std::string& name, const std::string& sprite, engine::Vector3 at,
                            engine::Vector3 scale, const std::string& layer, int order,
                            engine::Color tint = engine::Color::white());
// The mute switch (button, icon and label) at a position of a canvas.
void MakeMuteSwitch(engine::Transform* canvas, engine::Vector2 pos);

}  // namespace scenes
