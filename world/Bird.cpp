/*
 * Runs a bird that waits, warns at the right of the screen, sweeps across to the left, and
 * repeats. LateUpdate starts the Incoming routine once the camera is near; the routine then
 * switches `idle`, which makes LateUpdate hold the warning in place, and calls Attack for the
 * sweep. Touching a penguin ends the run.
 */
#include "world/Bird.h"

#include "core/GameControl.h"
#include "platform/physics/types.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/tween/shortcuts.h"
#include "world/HazardRules.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// The world point under a screen point, on the game's plane.
engine::Vector3 WorldAt(float sx, float sy) {
    render::Camera* camera = render::Camera::main();
    if (!camera) return {0, 0, 0};
    engine::Vector3 p = camera->ScreenToWorldPoint({sx, sy, 0});
    p.z = 0;
    return p;
}

}  // namespace

void Bird::Start() {
    if (render::Camera* c = render::Camera::main()) cam = c->gameObject();
    Show(warning, false);
    Show(burung, false);
}

void Bird::LateUpdate() {
    if (engine::GameObject* c = cam.get()) {
        float d = engine::Vector3::Distance(transform().position(), c->transform().position());
        // `attack` is not cleared after this, so the routine starts once.
        if (d < kWakeDistance && !attack) {
            attack = true;
            // The routine belongs to this bird: it ends when the bird is destroyed.
            StartCoroutine(Incoming());
        }
    }
    // Placed anew each frame, so the warning keeps its place on screen while the camera moves.
    if (idle) Stay();
}

int Bird::NextPause() {
    if (GameControl* gc = GameControl::inst.get()) return gc->randomBird.Int(kPauseMin, kPauseMaxExclusive);
    engine::LogWarning("Bird: no run controller for the bird stream; the shortest pause is used");
    return kPauseMin;
}

engine::Routine Bird::Incoming() {
    for (;;) {
        co_await engine::WaitForSeconds(static_cast<float>(NextPause()));
        idle = true;
        co_await engine::WaitForSeconds(kWarningSeconds);
        // Cleared before the sweep; otherwise Stay would hide the bird again and drag it back each
        // frame.
        idle = false;
        Attack(kSweepSeconds);
        co_await engine::WaitForSeconds(kSweepSeconds);
        Show(burung, false);
        transform().setPosition({10, 10, 0});
    }
}

void Bird::Stay() {
    Show(warning, true);
    Show(burung, false);
    transform().setPosition(WorldAt(render::Screen::width() * 0.95f, render::Screen::height() * 0.6f));
}

void Bird::Attack(float time) {
    Show(warning, false);
    Show(burung, true);
    float y = render::Screen::height() * 0.6f;
    // Both ends are world points taken now, from 2 m outside the right edge to 5 m past the left
    // one, so later camera moves don't bend the path.
    engine::Vector3 from = WorldAt(static_cast<float>(render::Screen::width()), y) + engine::Vector3{2, 0, 0};
    engine::Vector3 to = WorldAt(0, y) - engine::Vector3{5, 0, 0};
    from.z = to.z = 0;
    transform().setPosition(from);
    tween::DOMove(transform(), to, time);
}

void Bird::OnCollisionEnter2D(physics::Collision2D& c) {
    if (hazard::IsPenguin(c.gameObject)) hazard::EndRun("game over bird");
}
