/*
 * Spawns, moves, ages and draws short-lived particles. Play fires the burst and opens the emission
 * window, Update emits by rate and then advances and removes particles, and Draw turns each
 * survivor into one camera-facing quad. Positions are stored in world space, so live particles
 * stay behind when the object moves.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace render {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

void ParticleSystem::Awake() { rng_.InitState(static_cast<uint32_t>(instanceId())); }

void ParticleSystem::Start() {
    if (settings.playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitting_ = true;
    playTime_ = 0;
    rateCarry_ = 0;
    Emit(settings.burst);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Emit(int count) {
    const ParticleSettings& s = settings;
    Vector3 origin = transform().position();
    // Stops early once maxParticles are alive; the rest of the count is dropped, not queued.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.maxParticles; ++i) {
        // With directionDeg 90 and spreadDeg 60 the angle falls between 60 and 120 degrees.
        float angle = (s.directionDeg + rng_.Range(-0.5f, 0.5f) * s.spreadDeg) * engine::kDeg2Rad;
        float speed = rng_.Range(std::min(s.speedMin, s.speedMax), std::max(s.speedMin, s.speedMax));
        particles_.push_back({origin, Vector3(std::cos(angle) * speed, std::sin(angle) * speed, 0), 0});
    }
}

void ParticleSystem::Update() {
    float dt = engine::Time::deltaTime();
    if (dt <= 0) return;
    const ParticleSettings& s = settings;
    if (emitting_) {
        playTime_ += dt;
        if (s.rate > 0) {
            // Carries the fraction of a particle over to later updates. At rate 20 and dt 0.016
            // each update adds 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
            rateCarry_ += s.rate * dt;
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (playTime_ >= s.duration) {
            // Looping goes through Play, so each round fires the burst again and starts with
            // playTime_ and rateCarry_ at zero.
            if (s.loop) Play();
            else emitting_ = false;
        }
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= s.gravity * dt;
        p.position += p.velocity * dt;
    }
    // The floor matches the one in Draw, where the lifetime is a divisor and must not be zero.
    float life = std::max(1e-3f, s.lifetime);
    std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
}

void ParticleSystem::Draw(Renderer& renderer, const Camera& camera) {
    if (particles_.empty()) return;
    const ParticleSettings& s = settings;
    const Image* img = nullptr;
    UvRect uv;
    if (s.sprite && s.sprite->image) {
        img = s.sprite->image.get();
        uv = s.sprite->uv();
    } else {
        if (!dot_) {
            // A soft dot: alpha falls off towards the rim.
            dot_ = Image::Create(32, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Distance from the centre at 15.5, in units of 16 pixels. Pixel (15, 15) gets
                    // alpha 232 after squaring, while a corner is about 1.37 away and clamps to 0.
                    float d = std::hypot(x - 15.5f, y - 15.5f) / 16.f;
                    float a = std::clamp(1 - d, 0.f, 1.f);
                    dot_->SetPixel(x, y, {255, 255, 255, static_cast<uint8_t>(a * a * 255)});
                }
        }
        img = dot_.get();
    }
    float life = std::max(1e-3f, s.lifetime);
    float ppu = camera.pixelsPerUnit();
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / life, 0.f, 1.f);
        float half = engine::mathf::LerpUnclamped(s.startSize, s.endSize, t) * ppu / 2;
        Vector3 c = camera.WorldToScreenPoint(p.position);
        // Corners run bottom left, bottom right, top right, top left, the order in which DrawQuad
        // assigns texture coordinates.
        Vector2 q[4] = {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}, {c.x - half, c.y + half}};
        renderer.DrawQuad(img, q, uv, Color::Lerp(s.startColor, s.endColor, t));
    }
}

}  // namespace render
