/*
 * Keeps a ground marker that others reach through the static instance or through callbacks placed
 * on PlatformLink. Outside adventure scenes its x tracks the main camera; inside them Update
 * leaves it alone and reported positions move it.
 */
#include "world/FollowPlatform.h"

#include "world/MainCamera.h"
#include "world/PlatformLink.h"
#include "frontend/NetworkPresence.h"

engine::Instance<FollowPlatform> FollowPlatform::instance;

namespace {
bool IsAdventure(const std::string& name) { return name.find("Adventure") != std::string::npos; }
}  // namespace

void FollowPlatform::Start() {
    engine::Destroy(gameObject());
    instance = this;
    PlatformLink& link = PlatformLink::Current();
    link.followPlatform = engine::Ref<engine::Component>(this);
    engine::Ref<FollowPlatform> self(this);
    // The callbacks hold a Ref, not a bare this, because they can be called after the marker is
    // destroyed: the height then reads 0 and a reported position is dropped.
    link.followPlatformY = [self] { return self ? self->GetYPosition() : 0.f; };
    link.setPositionSensor = [self](engine::Vector3 p) {
        if (self) self->SetPositionSensor(p);
    };
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    SceneName = s ? s->name() : "";
}

void FollowPlatform::Update() {
    if (IsAdventure(SceneName) || NetworkPresence::IsListening()) return;
    render::Camera* cam = CachedMainCamera(camera_);
    if (!cam) return;
    transform().setPosition({cam->transform().position().x, transform().position().y, 0});
}

void FollowPlatform::SetPositionSensor(engine::Vector3 position) {
    if (IsAdventure(SceneName)) LocalChangePosition(position);
}

void FollowPlatform::LocalChangePosition(engine::Vector3 position) {
    // A reported y of 2 puts the marker at 0.5, and GetYPosition adds the 1.5 back to answer 2, so
    // the two offsets must change together.
    transform().setPosition({position.x, position.y - 1.5f, 0});
}

void FollowPlatform::SetPositionSensorServerRpc(engine::Vector3 position) { LocalChangePosition(position); }

float FollowPlatform::GetYPosition() const { return transform().position().y + 1.5f; }
