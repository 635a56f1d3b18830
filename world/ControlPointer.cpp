/*
 * Draws two aids from the state of PlayerControl: a bobbing marker above the penguin it chooses,
 * and a dotted path while a penguin is charging. Start creates the marker and the dots hidden;
 * later frames only move, show or hide them. The marker needs a running game that is not
 * two-player, while the path follows the charging flags and so can appear in two-player games too.
 * OnDestroy removes what Start created.
 */
#include "world/ControlPointer.h"

#include <algorithm>
#include <cmath>

#include "core/GameControl.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "world/PlayerControl.h"
#include "world/TrajectoryDots.h"

void ControlPointer::Start() {
    playerControl = PlayerControl::inst.get();
    if (pointerPrefab) {
        currentPointer = engine::Instantiate(pointerPrefab);
        if (currentPointer) currentPointer->SetActive(false);
    }

    GameControl* gc = GameControl::inst.get();
    PlayerControl* pc = playerControl.get();
    // Without a GameControl the triangles stay as the scene set them, as in a two-player run.
    if (gc && !gc->isTwoPlayer) {
        engine::LogInfo("Classic mode detected, hiding triangle sprites.");
        if (pc)
            for (engine::GameObject* p : {pc->b.get(), pc->r.get()}) {
                if (!p) continue;
                for (render::SpriteRenderer* sr : p->GetComponentsInChildren<render::SpriteRenderer>(true))
                    if (sr->name().find("Triangle") != std::string::npos) sr->gameObject()->SetActive(false);
            }
    } else {
        engine::LogInfo("Two-player mode detected, showing triangle sprites.");
    }

    trajectoryDots.clear();
    for (int i = 0; i < trajectoryPoints; ++i)
        if (engine::GameObject* dot = MakeDot(i)) {
            dot->SetActive(false);
            trajectoryDots.emplace_back(dot);
        }
}

engine::GameObject* ControlPointer::MakeDot(int index) {
    return MakeTrajectoryDot(trajectoryDotPrefab, trajectoryMaterial.get(), index);
}

void ControlPointer::OnDestroy() {
    if (currentPointer) engine::Destroy(currentPointer.get());
    for (auto& d : trajectoryDots)
        if (d) engine::Destroy(d.get());
    trajectoryDots.clear();
}

engine::GameObject* ControlPointer::GetActivePenguin() const {
    GameControl* gc = GameControl::inst.get();
    PlayerControl* pc = playerControl.get();
    if (!gc || !gc->isPlaying || !pc) return nullptr;
    return pc->Penguin(pc->ChooseClassicCharacter());
}

// Holds only until the next frame if a penguin is still charging, since UpdateTrajectory then
// places the dots again.
void ControlPointer::ForceHideTrajectory() {
    for (auto& d : trajectoryDots)
        if (d) d->SetActive(false);
    showingTrajectory = false;
}

void ControlPointer::Update() {
    UpdateMarker();
    UpdateTrajectory();
}

void ControlPointer::UpdateMarker() {
    engine::GameObject* marker = currentPointer.get();
    GameControl* gc = GameControl::inst.get();
    engine::GameObject* active = gc && !gc->isTwoPlayer ? GetActivePenguin() : nullptr;
    if (!active) {
        if (marker && marker->activeSelf()) marker->SetActive(false);
        return;
    }
    // The phase advances only while there is an active penguin, so after a pause the bob goes on
    // from where it stopped. The marker swings by bobAmount to either side of p.y + heightOffset.
    bobOffset += engine::Time::deltaTime() * bobSpeed;
    if (!marker) return;
    engine::Vector3 p = active->transform().position();
    marker->transform().setPosition({p.x, p.y + heightOffset + bobAmount * std::sin(bobOffset), 0});
    if (!marker->activeSelf()) marker->SetActive(true);
}

void ControlPointer::UpdateTrajectory() {
    PlayerControl* pc = playerControl.get();
    // chargingB wins when both flags are set, so a single path is drawn; 0 means nobody is
    // charging.
    int character = pc ? (pc->chargingB ? 1 : pc->chargingR ? 2 : 0) : 0;
    engine::GameObject* penguin = pc ? pc->Penguin(character) : nullptr;
    physics::Rigidbody2D* rb = penguin ? penguin->GetComponent<physics::Rigidbody2D>() : nullptr;
    if (!penguin || !rb) {
        if (showingTrajectory) ForceHideTrajectory();
        showingTrajectory = false;
        return;
    }
    engine::Vector3 start = penguin->transform().position();
    float m = rb->mass();
    float f = pc->ReleaseFactor(pc->CurrentCharge(character));
    engine::Vector2 impulse{pc->jump_x * f, pc->jump_y * f};
    // The extra downward force on an airborne penguin bends the path as gravity does; with no
    // config it counts as 0.
    float drop = pc->config ? pc->config->dropForce : 0.f;
    // The impulse adds to the speed the penguin has, a gliding floe's included.
    PlaceTrajectoryDots(trajectoryDots, start, impulse, m, TrajectoryHalfFall(*rb, drop), trajectoryTimeStep,
                        rb->velocity());
    showingTrajectory = true;
}
