// ParticleSystem: simple sprite particles (contact smoke, splashes). Particles start at the
// object, fly out within a cone at a random speed, fall with gravity, and blend from start to
// end colour and size over their life. Times are scaled seconds, distances world units.
// Random draws use the system's own generator, never the shared one (cosmetic only).
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace render {

struct ParticleSettings {
    std::shared_ptr<Sprite> sprite;               // null: a soft round dot
    engine::Color startColor = engine::Color::white();
    engine::Color endColor{1, 1, 1, 0};           // colour at the end of a particle's life
    float startSize = 0.3f;                       // world units across
    float endSize = 0.6f;
    float lifetime = 0.8f;                        // seconds
    float speedMin = 0.5f, speedMax = 1.5f;       // world units per second
    float directionDeg = 90;                      // centre of the cone, degrees from +x
    float spreadDeg = 360;                        // full cone width, degrees
    float gravity = 0;                            // world units per second squared, downwards
    int burst = 12;                               // particles emitted when playing starts
    float rate = 0;                               // particles per second while emitting
    float duration = 0.5f;                        // seconds of emission per play
    bool loop = false;
    bool playOnAwake = true;
    int maxParticles = 200;
};

class ParticleSystem : public Drawable {
public:
    ParticleSettings settings;

    // Starts emitting (burst first); restarts a running play.
    void Play();
    // Stops emitting; live particles finish their lives.
    void Stop();
    // Removes every live particle.
    void Clear() { particles_.clear(); }
    // Emits `count` particles now (bounded by maxParticles).
    void Emit(int count);
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    struct Particle {
        engine::Vector3 position;
        engine::Vector3 velocity;
        float age = 0;
    };
    std::vector<Particle> particles_;
    engine::RandomGenerator rng_;
    bool emitting_ = false;
    float playTime_ = 0;
    float rateCarry_ = 0;
    std::shared_ptr<Image> dot_;
};

}  // namespace render
