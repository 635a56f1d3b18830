// Builders of the penguins' physical objects, with the tuning of PenguinTuning. Looks (skin
// slots, hats) are added by the scene code on top (scenes/penguin_kit.h).
//
// A penguin "B" or "R":   root, tag "PlayerBody", layer "Player": Rigidbody2D, BoxCollider2D,
//                         Climber, JumpThroughHandler, PenguinAnimator
//   "GroundCheck"         at the soles: centre of the grounding probe
//   "CeillingCheck"       at the crown
//   "HookBelt"            where the rope ties on (the waist)
// A static floe:          root tag "platform"; child "Head" on layer "Ground" with a box whose
//                         top edge is the standing surface at the root's height.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "world/Conf.h"

class Climber;

// Builds a penguin body whose soles stand at position.y - 0.45 (its root is its centre).
engine::GameObject* BuildPenguinBody(const std::string& name, engine::Vector3 position, std::shared_ptr<Conf> conf);
// Builds a fixed floe whose standing surface spans width (m) centred at surfaceCentre; depth m deep.
engine::GameObject* BuildStaticFloe(const std::string& name, engine::Vector3 surfaceCentre, float width = 3,
                                    float depth = 0.8f);
