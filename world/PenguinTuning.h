// PenguinTuning: the values the game's scenes give the penguins, and the stored Conf asset.
// The numbers and why they are what they are live in PenguinTuning.cpp.
#pragma once
#include <memory>

#include "platform/engine/math.h"
#include "world/Conf.h"

struct PenguinTuning {
    float jump_x = 0, jump_y = 0;          // N*s, full-charge impulse (PlayerControl)
    float mass = 10;                       // kg (Climber.normalMass)
    float gravityScale = 1;
    float linearDrag = 0;                  // 1/s
    float angularDrag = 0.05f;             // 1/s
    float bodyFriction = 0.4f;             // penguin collider
    float floeFriction = 0.4f;             // floe "Head" collider
    engine::Vector2 colliderSize{0.6f, 0.85f};    // m, the penguin's box
    engine::Vector2 colliderOffset{0, -0.025f};   // m from the penguin's root
    engine::Vector2 groundCheckOffset{0, -0.45f}; // m: the soles
    float cameraSize = 9.99f;              // half view height (m) of a one-player run
};

// The penguins' tuning (one shared record).
const PenguinTuning& Tuning();
// A fresh copy of the game's stored Conf asset.
std::shared_ptr<Conf> TunedConf();
