// PlatformLink: how the penguins reach the ice platforms and the ground references without
// knowing their types. The platform code fills it in once per engine (a service:
// PlatformLink::Current()); while a hook is empty the penguins behave as if no platform or
// ground reference exists.
//
//   auto& link = PlatformLink::Current();
//   link.platformOn = [](engine::GameObject* head) -> engine::Component* { return head->GetComponent<Platform>(); };
//   link.addPlayer = [](engine::Component* p, physics::Rigidbody2D* rb) { static_cast<Platform*>(p)->AddPlayer(rb); };
//   link.removePlayer = ...;
//   // FollowPlatform::Start:       link.followPlatform = this;      (liveness decides "exists")
//   // AdventureGroundLine::Awake:  link.adventureGroundLine = this;
#pragma once
#include <functional>

#include "platform/engine/engine.h"

namespace physics {
class Rigidbody2D;
}

class PlatformLink {
public:
    explicit PlatformLink(engine::Engine&) {}
    // The current engine's link.
    static PlatformLink& Current();

    // --- endless-run platforms (Platform.AddPlayer / Platform.RemovePlayer) ---
    // The Platform component on a "Head" object, or null when it carries none.
    std::function<engine::Component*(engine::GameObject* head)> platformOn;
    // Registers / unregisters `rb` as a rider of `platform` (a component platformOn answered).
    std::function<void(engine::Component* platform, physics::Rigidbody2D* rb)> addPlayer;
    std::function<void(engine::Component* platform, physics::Rigidbody2D* rb)> removePlayer;

    // --- ground references; each exists while its component is alive ---
    // FollowPlatform.instance with its GetYPosition() (m) and SetPositionSensor(position).
    engine::Ref<engine::Component> followPlatform;
    std::function<float()> followPlatformY;
    std::function<void(engine::Vector3)> setPositionSensor;
    // AdventureGroundLine.instance with its GetGroundYAtPosition(x) (m).
    engine::Ref<engine::Component> adventureGroundLine;
    std::function<float(float x)> groundYAtPosition;

    // True when a live follow-platform sensor answers its height.
    bool HasFollowPlatform() const { return followPlatform && followPlatformY; }
    bool HasAdventureGroundLine() const { return adventureGroundLine && groundYAtPosition; }
};
