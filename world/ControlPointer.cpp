#include "world/ControlPointer.h"

#include <algorithm>
#include <cmath>

#include "core/GameControl.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "world/PlayerControl.h"

namespace {

// A dot without a template is a round sprite one unit across, so the preview's 0.1..0.15
// scales make it 0.1..0.15 m wide.
std::shared_ptr<render::Sprite> UnitDotSprite() {
    constexpr int kSize = 32;
    auto img = render::Image::Create(kSize, kSize);
    const float c = (kSize - 1) / 2.f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            float a = std::clamp(kSize / 2.f - d, 0.f, 1.f);
            img->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
        }
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, kSize, "TrajectoryDot");
}

}  // namespace

void ControlPointer::Start() {
    playerControl = PlayerControl::inst.get();
    if (pointerPrefab) {
        currentPointer = engine::Instantiate(pointerPrefab);
        if (currentPointer) currentPointer->SetActive(false);
    }

    GameControl* gc = GameControl::inst.get();
    PlayerControl* pc = playerControl.get();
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
    if (trajectoryDotPrefab) return engine::Instantiate(trajectoryDotPrefab);
    engine::GameObject* dot = engine::GameObject::Create("TrajectoryDot " + std::to_string(index));
    dot->transform().setLocalScale({0.1f, 0.1f, 0.1f});
    auto* sr = dot->AddComponent<render::SpriteRenderer>();
    sr->setSprite(UnitDotSprite());
    if (trajectoryMaterial) {
        sr->setColor(trajectoryMaterial->color);
        sr->setSortingLayerName("Ropes");
        sr->setSortingOrder(999);
    }
    return dot;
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
    bobOffset += engine::Time::deltaTime() * bobSpeed;
    if (!marker) return;
    engine::Vector3 p = active->transform().position();
    marker->transform().setPosition({p.x, p.y + heightOffset + bobAmount * std::sin(bobOffset), 0});
    if (!marker->activeSelf()) marker->SetActive(true);
}

void ControlPointer::UpdateTrajectory() {
    PlayerControl* pc = playerControl.get();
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
    float drop = pc->config ? pc->config->dropForce : 0.f;
    float a = (std::fabs(physics::Physics2D::gravity().y * rb->gravityScale()) + drop / m) / 2;
    int count = static_cast<int>(trajectoryDots.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* dot = trajectoryDots[static_cast<size_t>(i)].get();
        if (!dot) continue;
        float t = i * trajectoryTimeStep;
        dot->transform().setPosition({start.x + impulse.x / m * t, start.y + impulse.y / m * t - a * t * t, 0});
        float s = 0.1f + 0.05f * (1.f - static_cast<float>(i) / count);
        dot->transform().setLocalScale({s, s, s});
        if (!dot->activeSelf()) dot->SetActive(true);
    }
    showingTrajectory = true;
}
