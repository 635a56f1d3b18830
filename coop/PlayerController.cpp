/*
 * Update reads the input, applies jumps at once and turns the penguin, while FixedUpdate turns the
 * stored axis into horizontal velocity on the physics step. Both check ownership themselves, since
 * Start removes the parts on other peers.
 */
#include "coop/PlayerController.h"

#include "platform/input/input.h"
#include "platform/physics/physics.h"

void PlayerController::Start() {
    if (IsOwner()) return;
    // Another peer's penguin is moved by the network, not simulated here.
    if (auto* body = gameObject()->GetComponent<physics::Rigidbody2D>()) engine::Destroy(body);
    if (auto* box = gameObject()->GetComponent<physics::BoxCollider2D>()) engine::Destroy(box);
    engine::Destroy(this);
}

bool PlayerController::IsGrounded() const {
    engine::Transform* check = transform().Find("GroundCheck");
    // Without the child the penguin counts as airborne and cannot jump.
    if (!check) return false;
    engine::Vector3 p = check->position();
    return physics::Physics2D::OverlapCircle({p.x, p.y}, kGroundCheckRadius, groundLayer) != nullptr;
}

void PlayerController::Update() {
    if (!IsOwner()) return;
    physics::Rigidbody2D* body = rb.get();
    if (!body) return;
    horizontal = input::Input::GetAxisRaw("Horizontal");
    engine::Vector2 v = body->velocity();
    if (input::Input::GetButtonDown("Jump") && IsGrounded()) body->setVelocity({v.x, jumpingPower});
    // Read again because the jump may just have changed it: a press and release in one frame gives
    // 5, then 2.5.
    v = body->velocity();
    if (input::Input::GetButtonUp("Jump") && v.y > 0) body->setVelocity({v.x, v.y * 0.5f});
    Flip();
}

void PlayerController::FixedUpdate() {
    physics::Rigidbody2D* body = rb.get();
    if (!body || !IsOwner()) return;
    body->setVelocity({speed * horizontal, body->velocity().y});
}

void PlayerController::Flip() {
    // A zero axis matches neither case, so a standing penguin keeps its facing.
    if ((isFacingRight && horizontal < 0) || (!isFacingRight && horizontal > 0)) {
        isFacingRight = !isFacingRight;
        engine::Vector3 s = transform().localScale();
        transform().setLocalScale({-s.x, s.y, s.z});
    }
}
