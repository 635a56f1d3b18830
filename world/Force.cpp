/*
 * Each frame turns a held key into a body velocity and the animator's "Jump" flag.
 */
#include "world/Force.h"

#include "platform/input/input.h"
#include "platform/physics/rigidbody2d.h"
#include "world/PenguinAnimator.h"

void Force::Start() {
    if (!rb) rb = gameObject()->GetComponent<physics::Rigidbody2D>();
    if (!animator) animator = gameObject()->GetComponent<PenguinAnimator>();
}

void Force::Drive(float vx) {
    if (PenguinAnimator* a = animator.get()) a->SetBool("Jump", true);
    physics::Rigidbody2D* body = rb.get();
    if (!body) return;
    // With yy 0 a body falling at -3 keeps -3; with yy 5 its vertical speed is set to 5 on each
    // frame the key is held.
    float vy = yy <= 0 ? body->velocity().y : static_cast<float>(yy);
    body->setVelocity({vx, vy});
}

void Force::Update() {
    if (input::Input::GetKey(input::KeyCode::D) && f == 0) {
        Drive(static_cast<float>(xx));
    } else if (input::Input::GetKey(input::KeyCode::A) && f == 1) {
        Drive(-static_cast<float>(xx));
    } else if (PenguinAnimator* a = animator.get()) {
        // Also reached when the held key isn't the one f selects.
        a->SetBool("Jump", false);
    }
}
