/*
 * Chains shake, drop and removal: the first contact sets a latch, the end of the shake turns the
 * body dynamic, and a separate timer destroys the object.
 */
#include "world/FragilePlatform.h"

#include "platform/physics/rigidbody2d.h"
#include "platform/tween/tweening.h"

void FragilePlatform::WhenTriggeredWithPlayer(engine::GameObject*) {
    if (triggered) return;
    triggered = true;
    PlatformBehave();
}

void FragilePlatform::PlatformBehave() {
    engine::Ref<engine::GameObject> self(gameObject());
    tween::DOShakePosition(transform(), timeToFall, 0.1f, 10, 90, true).OnComplete([self] {
        engine::GameObject* go = self.get();
        if (!go) return;
        auto* body = go->GetComponent<physics::Rigidbody2D>();
        if (!body) {
            engine::LogWarning("FragilePlatform on " + go->name() + " has no body to drop");
            return;
        }
        body->setBodyType(physics::RigidbodyType2D::Dynamic);
        body->setMass(1);
    });
    // Counted from the start of the shake, not from the drop: with timeToFall at 2 the floe has
    // about 8 s to fall.
    engine::Destroy(gameObject(), kLifetime);
}
