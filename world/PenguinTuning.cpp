#include "world/PenguinTuning.h"

// How the numbers were chosen. The floes of a run lie 4 m apart, centre to centre (the next
// platform goes 4 m past the last), and a floe is 3 m wide, so "the next floe" is any landing
// between 2.5 and 5.5 m ahead and "two floes" ends at 9.5 m. The release factor is
// f = 0.1 + 0.9 x meter / 1.5 s, and with no drag the flight is a parabola whose reach grows
// with f^2: reach(f) = 2 (jump_x f / m)(jump_y f / m) / g_eff, g_eff = 9.81 x gravityScale +
// dropForce / m. The middle charges, f in 0.6..0.8, span a factor 0.64 / 0.36 = 1.78 in reach;
// putting that span in the middle of 2.5..5.5 m asks for a full-charge reach of about 8 m, which
// also lands a full charge on the second floe, inside 9.5 m.
//
//   mass 10 kg, gravityScale 1.5, dropForce 10 N -> g_eff = 15.7 m/s^2 (a snappy arc: a mid
//   charge flies 0.8 s, a full one 1.2 s);
//   jump_y / jump_x = 95 / 68 -> launched 54 degrees up, a lob over the partner's head;
//   68 and 95 N*s -> full-charge reach 8.2 m on paper.
//
// Measured by the headless jump simulation (tests/world/jump_sim_test.cpp, 60 frames/s) from the
// centre of the first floe to where the penguin comes to rest: f 0.6 -> 2.79 m, 0.7 -> 3.83 m,
// 0.8 -> 5.03 m, 1.0 -> 7.94 m (a little short of paper: the first steps still touch the ice).
//
// maxVelX caps the whole speed every physics step, so it must sit above the full-charge launch
// speed (|(6.8, 9.5)| = 11.7 m/s) or every strong jump would come out alike; 13 m/s leaves the
// jumps alone and still bounds a long fall. Drag stays 0, so the aim preview (which draws the
// arc without drag) is the arc the penguin flies. Friction 1 on both the penguin's box and the
// floe's surface: the landing's own impact then takes out the horizontal speed, so a penguin
// stops about where it lands instead of sliding off the far edge. The box (0.6 x 0.85 m) covers
// the drawn penguin from its soles (0.45 m below the root) to just under its crown.
const PenguinTuning& Tuning() {
    static const PenguinTuning t = [] {
        PenguinTuning v;
        v.jump_x = 68;
        v.jump_y = 95;
        v.mass = 10;
        v.gravityScale = 1.5f;
        v.linearDrag = 0;
        v.angularDrag = 0.05f;
        v.bodyFriction = 1.0f;
        v.floeFriction = 1.0f;
        v.colliderSize = {0.6f, 0.85f};
        v.colliderOffset = {0, -0.025f};
        v.groundCheckOffset = {0, -0.45f};
        return v;
    }();
    return t;
}

// The stored Conf asset: the defaults but the speed cap (see above).
std::shared_ptr<Conf> TunedConf() {
    auto c = std::make_shared<Conf>();
    c->stdGravity = 1;
    c->dropForce = 10;
    c->holdJumpForce = 1;
    c->maxVelX = 13;
    c->groundLevel = -1.5f;
    c->aboveGroundTolerance = 0.25f;
    c->belowGroundTolerance = 0.25f;
    return c;
}
