// The water of a run scene: a row of damped springs along the surface (one column every
// `columnSpacing` metres, centred on the object), a trigger volume below the surface, and a
// splash when a body falls in: the nearest columns are pushed down, clip 8 (a heavy entry)
// or clip 9 (a light one) plays, and `times` records the game time of the splash.
#pragma once
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"

namespace physics {
class BoxCollider2D;
}

class WaterSurface : public engine::Component {
public:
    // Settings.
    float width = 40;             // m of surface, centred on the object
    float columnSpacing = 0.25f;  // m between spring columns
    float depth = 30;             // m of the trigger volume below the surface
    float tension = 60;           // 1/s^2, pull of each column back to rest
    float damping = 3;            // 1/s
    float spread = 6;             // m/s of column speed per m of height difference, per pass
    int spreadPasses = 4;
    float splashFactor = 0.35f;   // column speed (m/s) per m/s of the body's fall
    float maxSplashSpeed = 3;     // m/s, cap on the push of one splash
    float heavySplashSpeed = 3;   // m/s of fall from which the heavy clip (8) plays

    // Game time (s, scaled) of the last splash; WaterFollow reads it.
    float times = 0;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(physics::Collider2D& other) override;

    // Pushes the surface at world x by a body falling at `fallSpeed` (m/s, >= 0) and plays the sound.
    void Splash(float worldX, float fallSpeed);
    int columnCount() const { return static_cast<int>(heights_.size()); }
    // Height of column i above the rest line (m).
    float ColumnHeight(int i) const;
    // Local x (m) of column i.
    float ColumnX(int i) const;
    // World height of the surface at world x (m), between columns linearly.
    float SurfaceY(float worldX) const;
    int splashCount() const { return splashCount_; }

private:
    std::vector<float> heights_, speeds_, deltas_;
    // Flat and at rest: the simulation sleeps until the next splash.
    bool still_ = false;
    static constexpr float kStillBelow = 1e-5f;  // m and m/s
    std::unordered_map<uint64_t, float> lastSplashOf_;  // body id -> game time
    int splashCount_ = 0;
};
