/*
 * Shows the owning player a dotted preview of the jump while it is being charged. The dots are
 * made once at spawn and kept hidden, Update places them each frame from the current charge, and
 * they are hidden again when charging or ownership ends.
 */
#include "coop/MultiplayerTrajectory.h"

#include <algorithm>
#include <cmath>

#include "coop/PlayerMove.h"
#include "world/TrajectoryDots.h"
#include "platform/physics/physics.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

void MultiplayerTrajectory::OnNetworkSpawn() {
    if (!playerMove) playerMove = gameObject()->GetComponent<PlayerMove>();
    // Dots are made only for the owner at spawn. A peer that gains the penguin later has none, and
    // Update stops at the empty list.
    if (IsOwner()) MakeDots();
}

void MultiplayerTrajectory::OnNetworkDespawn() {
    DestroyDots();
}

void MultiplayerTrajectory::OnDestroy() {
    DestroyDots();
}

void MultiplayerTrajectory::MakeDots() {
    // Clearing first keeps a respawn from adding a second set.
    DestroyDots();
    for (int i = 0; i < trajectoryPoints; ++i)
        if (engine::GameObject* dot = MakeDot(i)) {
            dot->SetActive(false);
            trajectoryDots.emplace_back(dot);
        }
    showingTrajectory = false;
}

// Runs on both despawn and destruction; the emptied list makes a second call do nothing.
void MultiplayerTrajectory::DestroyDots() {
    for (auto& d : trajectoryDots)
        if (d) engine::Destroy(d.get());
    trajectoryDots.clear();
    showingTrajectory = false;
}

engine::GameObject* MultiplayerTrajectory::MakeDot(int index) {
    return MakeTrajectoryDot(trajectoryDotPrefab, trajectoryMaterial.get(), index);
}

void MultiplayerTrajectory::ForceHideTrajectory() {
    for (auto& d : trajectoryDots)
        if (d) d->SetActive(false);
    showingTrajectory = false;
}

void MultiplayerTrajectory::Update() {
    PlayerMove* pm = playerMove.get();
    if (!IsOwner() || !pm || !pm->charging) {
        if (showingTrajectory) ForceHideTrajectory();
        return;
    }
    engine::GameObject* body = pm->b ? pm->b.get() : gameObject();
    physics::Rigidbody2D* rb = pm->rbd_b.get();
    if (!rb || trajectoryDots.empty()) return;
    engine::Vector3 start = body->transform().position();
    float m = rb->mass();
    // Written this way round so that a NaN mass is refused along with zero and negative ones.
    if (!(m > 0)) return;
    float f = pm->ReleaseFactor(pm->currentCharge);
    engine::Vector2 impulse{pm->jump_x * f, pm->jump_y * f};
    float drop = pm->config ? pm->config->dropForce : 0.f;
    PlaceTrajectoryDots(trajectoryDots, start, impulse, m, TrajectoryHalfFall(*rb, drop), trajectoryTimeStep);
    showingTrajectory = true;
}
