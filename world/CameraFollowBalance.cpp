/*
 * Eases the camera toward a goal that one of three follow rules picks. Each rule ends in SmoothTo,
 * so they share targetPosition and the damping velocity, which carries over from step to step.
 * Update applies its rule by itself and stops while isLocked is set; NewFollow and AdventureFollow
 * move the camera when called and ignore the lock.
 */
#include "world/CameraFollowBalance.h"

#include <algorithm>
#include <limits>

engine::Instance<CameraFollowBalance> CameraFollowBalance::inst;

void CameraFollowBalance::Start() {
    inst = this;
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    SceneName = s ? s->name() : "";
}

void CameraFollowBalance::SetCamfixY(float v) { camFixY = v; }

void CameraFollowBalance::Lock() {
    b = r = c = 0;
    isLocked = true;
}

void CameraFollowBalance::SmoothTo(engine::Vector3 goal) {
    targetPosition = goal;
    engine::Vector3 next = engine::mathf::SmoothDamp(transform().position(), goal, velocity, smoothTime,
                                                     std::numeric_limits<float>::infinity(), engine::Time::deltaTime());
    transform().setPosition(next);
}

bool CameraFollowBalance::TargetsUsable(bool warnEmpty) {
    if (targets.size() < 2) {
        engine::LogWarning("CameraFollowBalance: targets array is null or too small");
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (targets[static_cast<size_t>(i)]) continue;
        if (warnEmpty)
            engine::LogWarning("CameraFollowBalance: targets[" + std::to_string(i) + "] is null - camera cannot follow");
        return false;
    }
    return true;
}

void CameraFollowBalance::Update() {
    if (isLocked || !TargetsUsable(false)) return;
    b = targets[0]->transform().position().x;
    r = targets[1]->transform().position().x;
    c = std::max(b, r);
    engine::Vector3 cam = transform().position();
    SmoothTo({c, camFixY != 0 ? camFixY : cam.y, cam.z});
}

void CameraFollowBalance::NewFollow() {
    engine::GameObject* t = target.get();
    if (!t) return;
    engine::Vector3 p = t->transform().position();
    SmoothTo({p.x, p.y, transform().position().z});
}

void CameraFollowBalance::AdventureFollow() {
    if (!TargetsUsable(true)) return;
    engine::Vector3 p0 = targets[0]->transform().position();
    engine::Vector3 p1 = targets[1]->transform().position();
    // c is both the last goal and the floor for the next: with c at 12 and penguins at 9 and 11
    // the goal stays 12. Lock resets it to 0 and Update overwrites it, so either one lets the goal
    // move back.
    c = std::max({c, p0.x, p1.x});
    SmoothTo({c, std::min(p0.y, p1.y), transform().position().z});
}
