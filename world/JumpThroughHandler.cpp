/*
 * Turns the penguin's colliders off and on from its water and air state and its velocity. Start
 * gathers the colliders once; each Update refreshes the state from climber, or else from the two
 * functions, and then either turns the colliders off and restarts the timer or runs the timer
 * down.
 */
#include "world/JumpThroughHandler.h"

#include "platform/physics/physics.h"
#include "world/Climber.h"

void JumpThroughHandler::Start() {
    if (!climber) climber = gameObject()->GetComponent<Climber>();
    rb = gameObject()->GetComponent<physics::Rigidbody2D>();
    // Emptied first so that running Start again does not list a collider twice.
    cols.clear();
    for (physics::Collider2D* c : gameObject()->GetComponentsInChildren<physics::Collider2D>(true)) cols.push_back(c);
}

void JumpThroughHandler::Update() {
    if (Climber* c = climber.get()) {
        inWater = c->inWater;
        inAir = c->inAir;
    } else if (climberPlayer && climberPlayerInWater) {
        inWater = climberPlayerInWater();
        inAir = climberPlayerInAir ? climberPlayerInAir() : false;
    } else {
        inWater = false;
    }

    physics::Rigidbody2D* body = rb.get();
    if (body && body->velocity().y > 0) {
        // Sideways speed counts too: a velocity of (0.5, 0.3) has the square 0.34 and passes 0.3,
        // as long as y is positive.
        movingUp = body->velocity().sqrMagnitude() > kMovingUpSqrSpeed;
        if (inWater && movingUp) {
            SetColliders(false);
            timeToDisable = kReenableTime;
            // Leaving here keeps the timer full for as long as the push out of the water lasts.
            return;
        }
    } else {
        movingUp = false;
    }

    if (inAir) {
        timeToDisable -= engine::Time::deltaTime();
        if (timeToDisable <= 0) {
            SetColliders(true);
            timeToDisable = kReenableTime;
        }
    }
}

void JumpThroughHandler::SetColliders(bool on) {
    for (auto& c : cols)
        if (physics::Collider2D* col = c.get()) col->setEnabled(on);
}
