#include "world/Platform.h"

#include <cmath>
#include <unordered_map>

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/collider2d.h"
#include "world/MainCamera.h"
#include "platform/tween/tweening.h"
#include "world/PlatformBase.h"
#include "world/PlatformLink.h"
#include "frontend/NetworkPresence.h"

namespace {

// Which floe carries each rider (by the body's instance id), so a rider that steps onto
// another floe leaves the first one's list instead of being dragged along by it.
engine::PerEngine<std::unordered_map<uint64_t, engine::Ref<Platform>>> carriers;

}  // namespace

Platform* Platform::Of(engine::GameObject* surface) {
    return surface ? surface->GetComponentInParent<Platform>() : nullptr;
}

void Platform::RecordOrigin(engine::Vector3 position) {
    xorig = position;
    originRecorded_ = true;
}

void Platform::InstallLink() {
    PlatformLink& link = PlatformLink::Current();
    if (link.platformOn) return;
    // The floe is on the root and the surface is its child "Head": look up the ancestors, so a
    // gliding floe carries its riders and the placement reads the floe's own origin.
    link.platformOn = [](engine::GameObject* head) -> engine::Component* { return Platform::Of(head); };
    link.addPlayer = [](engine::Component* p, physics::Rigidbody2D* rb) {
        if (auto* platform = dynamic_cast<Platform*>(p)) platform->AddPlayer(rb);
    };
    link.removePlayer = [](engine::Component* p, physics::Rigidbody2D* rb) {
        if (auto* platform = dynamic_cast<Platform*>(p)) platform->RemovePlayer(rb);
    };
}

void Platform::Awake() {
    InstallLink();
    // Recorded at creation: the next floe may be ordered before this one's first frame.
    RecordOrigin(transform().position());
}

void Platform::Start() {
    if (!originRecorded_) RecordOrigin(transform().position());
    timer = 1;
    rigibody = gameObject()->GetComponent<physics::Rigidbody2D>();
    GameMode* mode = GameMode::gameMode();
    if (mode && mode->playerType == GameMode::PlayerType::multiplayer) {
        if (moveRange > 0) moveRange = movingRangeMP;
        drowningStayTime *= 2;
        drowningTime *= 1.5f;
    }
}

float Platform::GlideOffset(float t, float range) {
    if (range <= 0) return 0;
    float period = 2 * range;
    float r = t - period * std::floor(t / period);
    r = std::clamp(r, 0.f, period);
    return range - std::fabs(r - range);
}

void Platform::FixedUpdate() {
    // Online, each peer glides its own copy of the floe (floes are no network objects) on the
    // session's shared clock, so both screens show it in the same place; each peer's game time
    // would put the two copies out of phase, and a guest that left them still would show floes
    // that never move.
    double clock = NetworkPresence::IsListening() ? NetworkPresence::ServerTime() : engine::Time::time();
    if (moveRange <= 0) return;
    physics::Rigidbody2D* body = rigibody.get();
    if (!body) return;
    float t = timer * static_cast<float>(clock);
    float targetX = xorig.x + GlideOffset(t, moveRange);
    float diff = targetX - body->position().x;
    float dir = std::fabs(diff) < 0.00001f ? 0.f : (diff > 0 ? 1.f : -1.f);
    engine::Vector2 v = body->velocity();
    body->setVelocity({dir, v.y});
    // Riders put straight into the list count as already moving with the floe.
    carried_.resize(players.size(), dir);
    for (size_t i = 0; i < players.size();) {
        physics::Rigidbody2D* rider = players[i].get();
        if (!rider) {
            Forget(i);
            continue;
        }
        // Carried, not overwritten: the rider gets the change in the floe's speed, so its own
        // speed over the floe (a slide, a jump impulse) stays its own.
        rider->setVelocity({rider->velocity().x + dir - carried_[i], rider->velocity().y});
        carried_[i] = dir;
        ++i;
    }
}

void Platform::LateUpdate() {
    if (dontDestroyIt || destroyRequested()) return;
    render::Camera* cam = CachedMainCamera(camera_);
    if (!cam) return;
    if (cam->transform().position().x - transform().position().x > kRemoveBehind) engine::Destroy(gameObject());
}

void Platform::OnTriggerEnter2D(physics::Collider2D& other) {
    if (visited || !other.gameObject()->CompareTag("PlayerBody")) return;
    GameControl* gc = GameControl::inst.get();
    if (gc) gc->GetScore();
    visited = true;
    if (gc) gc->NewPlatform(0, false);
    QuietTrigger();
    if (platfromType == PlatfromType::drowningPlatform) {
        engine::Ref<Platform> self(this);
        Invoke([self] {
            if (self) self->Drowning();
        }, drowningStayTime);
    }
}

void Platform::QuietTrigger() {
    // Riders standing inside the scoring trigger would report every physics step for nothing;
    // a special platform keeps it, its reactions read every contact.
    if (gameObject()->GetComponent<PlatformBase>()) return;
    for (physics::Collider2D* c : gameObject()->GetComponents<physics::Collider2D>())
        if (c->isTrigger()) c->setEnabled(false);
}

void Platform::Drowning() {
    float y = transform().position().y;
    tween::DOMoveY(transform(), y - kSinkDepth, drowningTime);
}

void Platform::AddPlayer(physics::Rigidbody2D* rb) {
    if (!rb) return;
    auto& table = carriers.get();
    auto it = table.find(rb->instanceId());
    if (it != table.end()) {
        Platform* previous = it->second.get();
        if (previous && previous != this) previous->RemovePlayer(rb);
    }
    if (moveRange <= 0 || HasPlayer(rb)) return;
    players.emplace_back(rb);
    // A rider that lands already moves over the floe as friction leaves it; only later changes
    // of the floe's speed are handed on.
    carried_.push_back(rigibody ? rigibody->velocity().x : 0.f);
    table[rb->instanceId()] = engine::Ref<Platform>(this);
}

void Platform::RemovePlayer(physics::Rigidbody2D* rb) {
    if (!rb) return;
    for (size_t i = 0; i < players.size(); ++i) {
        if (players[i].get() == rb) {
            Forget(i);
            auto& table = carriers.get();
            auto c = table.find(rb->instanceId());
            if (c != table.end() && c->second.get() == this) table.erase(c);
            return;
        }
    }
}

bool Platform::HasPlayer(const physics::Rigidbody2D* rb) const {
    for (auto& p : players)
        if (p.get() == rb) return true;
    return false;
}

void Platform::OnDestroy() {
    auto& table = carriers.get();
    for (auto& p : players)
        if (physics::Rigidbody2D* rb = p.get()) {
            auto c = table.find(rb->instanceId());
            if (c != table.end() && c->second.get() == this) table.erase(c);
        }
    players.clear();
    carried_.clear();
}

void Platform::Forget(size_t i) {
    players.erase(players.begin() + static_cast<long>(i));
    if (i < carried_.size()) carried_.erase(carried_.begin() + static_cast<long>(i));
}
