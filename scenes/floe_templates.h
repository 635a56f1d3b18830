// The ice floe templates of the run scenes, registered by name:
//   "Floe"         plain
//   "FishFloe"     plain with a fish lying on it (the pickup is child 2)
//   "GemFloe"      plain with a gem (child 2)
//   "MovingFloe"   glides 2 m back and forth
//   "WideMovingFloe" the same 5 m wide (the adventure levels': room for both penguins)
//   "SinkingFloe"  sinks 1.2 s after the first touch
//   "FragileFloe"  shakes for 2 s after the first touch, then falls
//   "WideFragileFloe" the same 3 m wide (the adventure levels': room for both penguins)
// Every floe: root tagged "platform" with a kinematic body, the scoring trigger and the
// Platform; child 0 "Head" (the standing surface, on the ground layer, its top at the root's
// y), child 1 "Looks" (RandomFloe over the floe pictures).
#pragma once
#include "platform/engine/engine.h"

namespace scenes {

// m a gliding floe travels ahead of where it was placed, and back.
inline constexpr float kFloeGlideRange = 2;

void RegisterFloeTemplates(engine::Engine& engine);
// The wide floe the penguins start on (already visited: it scores nothing).
engine::GameObject* BuildStartFloe(engine::Vector3 surfaceCentre);
// The same floe `width` m wide (m of standing surface), for starts of more than one penguin.
engine::GameObject* BuildStartFloe(engine::Vector3 surfaceCentre, float width);

}  // namespace scenes
