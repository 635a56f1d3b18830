#include "coop/MultiplayerTrajectory.h"

#include <algorithm>
#include <cmath>

#include "coop/PlayerMove.h"
#include "platform/physics/physics.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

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

void MultiplayerTrajectory::OnNetworkSpawn() {
    if (!playerMove) playerMove = gameObject()->GetComponent<PlayerMove>();
    if (IsOwner()) MakeDots();
}

void MultiplayerTrajectory::OnNetworkDespawn() {
    DestroyDots();
}

void MultiplayerTrajectory::OnDestroy() {
    DestroyDots();
}

void MultiplayerTrajectory::MakeDots() {
    DestroyDots();
    for (int i = 0; i < trajectoryPoints; ++i)
        if (engine::GameObject* dot = MakeDot(i)) {
            dot->SetActive(false);
            trajectoryDots.emplace_back(dot);
        }
    showingTrajectory = false;
}

void MultiplayerTrajectory::DestroyDots() {
    for (auto& d : trajectoryDots)
        if (d) engine::Destroy(d.get());
    trajectoryDots.clear();
    showingTrajectory = false;
}

engine::GameObject* MultiplayerTrajectory::MakeDot(int index) {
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
    if (!(m > 0)) return;
    float f = pm->ReleaseFactor(pm->currentCharge);
    engine::Vector2 impulse{pm->jump_x * f, pm->jump_y * f};
    float drop = pm->config ? pm->config->dropForce : 0.f;
    float a = (std::fabs(physics::Physics2D::gravity().y * rb->gravityScale()) + drop / m) / 2;
    int count = static_cast<int>(trajectoryDots.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* dot = trajectoryDots[static_cast<size_t>(i)].get();
        if (!dot) continue;
        float t = i * trajectoryTimeStep;
        dot->transform().setPosition(
            {start.x + impulse.x / m * t, start.y + impulse.y / m * t - a * t * t, 0});
        float s = 0.1f + 0.05f * (1.f - static_cast<float>(i) / count);
        dot->transform().setLocalScale({s, s, s});
        if (!dot->activeSelf()) dot->SetActive(true);
    }
    showingTrajectory = true;
}
