/*
 * Simulates the water surface as columns that each hold a height and a speed. A falling body
 * enters the trigger, Splash changes only column speeds, and the following physics steps turn
 * those into heights and pass them sideways. SurfaceY and ColumnHeight read the result. Awake must
 * run first, since it sizes the arrays that the rest index.
 */
#include "world/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "core/Sfx.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/shape_colliders.h"

namespace {
// A body with several colliders enters once.
constexpr float kSameBodyWindow = 0.25f;
}  // namespace

void WaterSurface::Awake() {
    if (!(columnSpacing > 0)) columnSpacing = 0.25f;
    // Both ends get a column: 40 m at 0.25 m gives 160 + 1 = 161. At least two are kept, so
    // SurfaceY has a pair to blend.
    int n = std::max(2, static_cast<int>(std::round(width / columnSpacing)) + 1);
    heights_.assign(static_cast<size_t>(n), 0.f);
    speeds_.assign(static_cast<size_t>(n), 0.f);
    deltas_.assign(static_cast<size_t>(n), 0.f);
    auto* box = gameObject()->GetComponent<physics::BoxCollider2D>();
    if (!box) box = gameObject()->AddComponent<physics::BoxCollider2D>();
    box->setIsTrigger(true);
    box->setSize({width, depth});
    // Shifted down by half its depth, the box has its top edge on the rest line.
    box->setOffset({0, -depth / 2});
}

float WaterSurface::ColumnX(int i) const { return -width / 2 + static_cast<float>(i) * columnSpacing; }

float WaterSurface::ColumnHeight(int i) const {
    if (i < 0 || i >= columnCount()) return 0;
    return heights_[static_cast<size_t>(i)];
}

float WaterSurface::SurfaceY(float worldX) const {
    engine::Vector3 p = transform().position();
    // Position in column units from the left end: with the object at x = 0, world x 1.1 gives 21.1
    // / 0.25 = 84.4, so column 84 weighs 0.6 and column 85 weighs 0.4. Beyond either end the end
    // column's height holds.
    float f = (worldX - p.x + width / 2) / columnSpacing;
    int n = columnCount();
    if (f <= 0) return p.y + heights_.front();
    if (f >= static_cast<float>(n - 1)) return p.y + heights_.back();
    int i = static_cast<int>(f);
    float t = f - static_cast<float>(i);
    return p.y + heights_[static_cast<size_t>(i)] * (1 - t) + heights_[static_cast<size_t>(i) + 1] * t;
}

void WaterSurface::FixedUpdate() {
    if (still_) return;
    float dt = engine::Time::fixedDeltaTime();
    size_t n = heights_.size();
    for (size_t i = 0; i < n; ++i) {
        float a = -tension * heights_[i] - damping * speeds_[i];
        speeds_[i] += a * dt;
        // Uses the speed just updated, which keeps the spring steadier than stepping from the old
        // one.
        heights_[i] += speeds_[i] * dt;
    }
    // Waves travel: each pass hands a share of every height difference to the neighbours.
    for (int pass = 0; pass < spreadPasses; ++pass) {
        std::fill(deltas_.begin(), deltas_.end(), 0.f);
        for (size_t i = 0; i + 1 < n; ++i) {
            float d = spread * (heights_[i] - heights_[i + 1]);
            // What one column loses its neighbour gains, so spreading adds no net speed. Heights
            // stay fixed during the passes, so their effect adds up: a 0.01 m difference moves
            // 0.06 m/s per pass, 0.24 m/s over four.
            deltas_[i] -= d;
            deltas_[i + 1] += d;
        }
        for (size_t i = 0; i < n; ++i) speeds_[i] += deltas_[i];
    }
    // Once the last ripple has died away (far below a pixel) the surface is flat until the next
    // splash: nothing to simulate.
    bool flat = true;
    for (size_t i = 0; i < n && flat; ++i) flat = std::fabs(heights_[i]) < kStillBelow && std::fabs(speeds_[i]) < kStillBelow;
    if (flat) {
        std::fill(heights_.begin(), heights_.end(), 0.f);
        std::fill(speeds_.begin(), speeds_.end(), 0.f);
        still_ = true;
    }
}

void WaterSurface::OnTriggerEnter2D(physics::Collider2D& other) {
    physics::Rigidbody2D* body = other.attachedRigidbody();
    if (!body || body->bodyType() != physics::RigidbodyType2D::Dynamic) return;
    float now = engine::Time::time();
    auto it = lastSplashOf_.find(body->instanceId());
    if (it != lastSplashOf_.end() && now - it->second < kSameBodyWindow) return;
    // Written only for an accepted entry, so ignored contacts do not prolong the window.
    lastSplashOf_[body->instanceId()] = now;
    Splash(body->position().x, std::max(0.f, -body->velocity().y));
}

void WaterSurface::Splash(float worldX, float fallSpeed) {
    // A NaN here would reach the columns and spread to their neighbours, and its conversion to an
    // index is undefined.
    if (!std::isfinite(worldX) || !std::isfinite(fallSpeed)) return;
    times = engine::Time::time();
    ++splashCount_;
    still_ = false;
    // With the default settings a fall of 6 m/s pushes at 2.1, 1 m/s is raised to 0.5, and 10 m/s
    // is capped at 3.
    float push = std::min(maxSplashSpeed, std::max(0.5f, fallSpeed * splashFactor));
    float f = (worldX - transform().position().x + width / 2) / columnSpacing;
    int centre = static_cast<int>(std::round(f));
    for (int k = -2; k <= 2; ++k) {
        int i = centre + k;
        // Near an end part of the splash falls off the row; the time, count and sound still apply.
        if (i < 0 || i >= columnCount()) continue;
        speeds_[static_cast<size_t>(i)] -= push * (k == 0 ? 1.f : (std::abs(k) == 1 ? 0.6f : 0.25f));
    }
    if (Sfx* sfx = Sfx::sfx.get()) sfx->PlayClip(fallSpeed >= heavySplashSpeed ? 8 : 9);
}
