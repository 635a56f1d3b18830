/*
 * Keeps the list of live tweens and advances it from the engine's late-frame hook. Launch builds a
 * core around a driver and adds it to the list, Update advances it, and Sweep drops cores that
 * have ended or moved into a sequence. Updating and killing walk a copy of the list, since
 * callbacks may add or end tweens meanwhile.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/tween/core.h"

namespace tween {

// A separate shared object, so that the hook can watch its lifetime through a weak pointer.
struct Tweens::State {
    std::vector<std::shared_ptr<detail::TweenCore>> live;
};

Tweens::Tweens(engine::Engine& engine) : engine_(engine), state_(std::make_shared<State>()) {
    // The hook holds the state weakly: once the service is gone it does nothing.
    std::weak_ptr<State> weak = state_;
    engine_.AddHook(engine::HookPhase::LateFrame, [weak, this] {
        // The lock guards the use of `this`: it fails once the service, the state's lasting owner,
        // is destroyed.
        if (auto keep = weak.lock()) Update();
    });
}

Tweens::~Tweens() {
    // No callbacks now: what they would touch may already be gone.
    for (auto& c : state_->live) c->StopSilently();
}

void Tweens::Add(std::shared_ptr<detail::TweenCore> core) {
    if (core) state_->live.push_back(std::move(core));
}

void Tweens::Sweep() {
    auto& v = state_->live;
    // remove_if keeps the order of the rest, so tweens go on being advanced in the order they were
    // added.
    v.erase(
        std::remove_if(v.begin(), v.end(), [](const auto& c) { return c->killed || c->nested; }),
        v.end());
}

void Tweens::Update() {
    Sweep();
    // Tweens made by callbacks during this pass wait for the next frame.
    auto snapshot = state_->live;
    const double scaled = engine_.time().deltaTime;
    const double real = engine_.time().unscaledDeltaTime;
    // The flags are tested just before each step, because a callback earlier in this pass may have
    // killed, paused or nested a later tween.
    for (auto& c : snapshot)
        if (!c->killed && !c->nested && !c->paused)
            c->Advance(c->independentUpdate ? real : scaled);
    Sweep();
}

int Tweens::KillAll(bool complete) {
    auto snapshot = state_->live;
    int n = 0;
    for (auto& c : snapshot) {
        // A tween ended by an earlier callback is not counted again, and a sequence counts as one.
        if (c->killed || c->nested) continue;
        complete ? c->Complete() : c->Kill();
        ++n;
    }
    Sweep();
    return n;
}

int Tweens::Kill(const engine::Object* target, bool complete) {
    // Tweens without a target store null, so a null argument would match all of them.
    if (!target) {
        engine::LogError("tween: Kill needs a target object");
        return 0;
    }
    auto snapshot = state_->live;
    int n = 0;
    for (auto& c : snapshot) {
        if (c->killed || c->nested || c->target != target) continue;
        complete ? c->Complete() : c->Kill();
        ++n;
    }
    Sweep();
    return n;
}

int Tweens::TotalPlaying() const {
    // Counts by flags and not by list size, since ended tweens stay listed until the next Sweep.
    return static_cast<int>(
        std::count_if(state_->live.begin(), state_->live.end(),
                      [](const auto& c) { return !c->killed && !c->nested && !c->paused; }));
}

int Tweens::TotalActive() const {
    return static_cast<int>(std::count_if(state_->live.begin(), state_->live.end(),
                                          [](const auto& c) { return !c->killed && !c->nested; }));
}

Tweens* CurrentTweens() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::LogError("tween: no engine is current, so there is no tween service");
        return nullptr;
    }
    return &e->Service<Tweens>();
}

namespace {
// Looks up without creating, so killing or counting does not make a service just to find it empty.
Tweens* ExistingTweens() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->FindService<Tweens>() : nullptr;
}
}  // namespace

int KillAll(bool complete) {
    Tweens* t = ExistingTweens();
    return t ? t->KillAll(complete) : 0;
}

int Kill(const engine::Object* target, bool complete) {
    Tweens* t = ExistingTweens();
    return t ? t->Kill(target, complete) : 0;
}

int TotalPlaying() {
    Tweens* t = ExistingTweens();
    return t ? t->TotalPlaying() : 0;
}

namespace detail {

Tween Launch(std::unique_ptr<Driver> driver, engine::Object* target, float duration) {
    Tweens* service = CurrentTweens();
    if (!service) return {};
    // A bad duration does not stop the tween from being made, so the caller still gets a live
    // handle.
    if (!std::isfinite(duration) || duration < 0) {
        engine::LogError(engine::Format(
            "tween: a duration must be finite and at least 0 s, got {0}; using 0", duration));
        duration = 0;
    }
    auto core = std::make_shared<TweenCore>();
    core->driver = std::move(driver);
    core->duration = duration;
    // Takes its share of the core before the move below gives the other to the service.
    Tween handle(core);
    handle.SetTarget(target);
    service->Add(std::move(core));
    return handle;
}

}  // namespace detail

}  // namespace tween
