/*
 * Makes preview dots and lays them along the path of a jump. TrajectoryHalfFall turns gravity and
 * the extra drop force into half the downward acceleration, which PlaceTrajectoryDots multiplies
 * by t squared, so the caller passes the one's result to the other.
 */
#include "world/TrajectoryDots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/physics.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace {

// A round sprite one unit across, so the preview's 0.1..0.15 scales make it 0.1..0.15 m wide.
std::shared_ptr<render::Sprite> UnitDotSprite() {
    constexpr int kSize = 32;
    auto img = render::Image::Create(kSize, kSize);
    const float c = (kSize - 1) / 2.f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            // Alpha is full up to 15 pixels from the centre and reaches 0 at 16, which softens the
            // rim; a corner, about 21.9 away, clamps to 0.
            float a = std::clamp(kSize / 2.f - d, 0.f, 1.f);
            img->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
        }
    img->MarkChanged();
    return render::Sprite::FromImage(img, {0.5f, 0.5f}, kSize, "TrajectoryDot");
}

}  // namespace

engine::GameObject* MakeTrajectoryDot(const engine::Template& prefab, const render::Material* material, int index) {
    // A dot copied from the prefab keeps its own looks: material and index count only for the
    // built one.
    if (prefab) return engine::Instantiate(prefab);
    engine::GameObject* dot = engine::GameObject::Create("TrajectoryDot " + std::to_string(index));
    dot->transform().setLocalScale({0.1f, 0.1f, 0.1f});
    auto* sr = dot->AddComponent<render::SpriteRenderer>();
    sr->setSprite(UnitDotSprite());
    if (material) {
        sr->setColor(material->color);
        sr->setSortingLayerName("Ropes");
        sr->setSortingOrder(999);
    }
    return dot;
}

float TrajectoryHalfFall(const physics::Rigidbody2D& body, float dropForce) {
    // With gravity -9.81, scale 1, drop force 10 and mass 2 this is (9.81 + 5) / 2 = 7.405. The
    // mass must not be zero.
    return (std::fabs(physics::Physics2D::gravity().y * body.gravityScale()) + dropForce / body.mass()) / 2;
}

void PlaceTrajectoryDots(std::vector<engine::Ref<engine::GameObject>>& dots, engine::Vector3 start,
                         engine::Vector2 impulse, float mass, float halfFall, float timeStep,
                         engine::Vector2 velocity) {
    // An impulse changes velocity by impulse / mass: 6 N*s on 2 kg adds 3 m/s to the present
    // velocity.
    engine::Vector2 launch{velocity.x + impulse.x / mass, velocity.y + impulse.y / mass};
    int count = static_cast<int>(dots.size());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* dot = dots[static_cast<size_t>(i)].get();
        // A missing dot leaves a gap, since the time of the others depends on their index.
        if (!dot) continue;
        float t = i * timeStep;
        dot->transform().setPosition({start.x + launch.x * t, start.y + launch.y * t - halfFall * t * t, 0});
        // Dots shrink along the path: of 10, the first has scale 0.15 and the last 0.105.
        float s = 0.1f + 0.05f * (1.f - static_cast<float>(i) / count);
        dot->transform().setLocalScale({s, s, s});
        if (!dot->activeSelf()) dot->SetActive(true);
    }
}
