// Pieces most scenes share: the sound-effect player and the notice box.
#pragma once
#include "platform/engine/engine.h"

class Notice;
class Sfx;

namespace scenes {

// An "Sfx" object with its audio source and the game's clips.
Sfx* MakeSfx();
// The notice box on its own canvas above everything but the fader; hidden.
Notice* MakeNotice();
// The mute switch (button, icon and label) at a position of a canvas.
void MakeMuteSwitch(engine::Transform* canvas, engine::Vector2 pos);

}  // namespace scenes
