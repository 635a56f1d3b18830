// An endless-run ice floe: glides back and forth, scores a point and orders the next floe the
// first time a penguin body touches it, may sink a while after that touch, and is removed
// once it lies far behind the camera. It sits on the floe's root; its standing surface is the
// child "Head" (find the floe of a surface with Platform::Of).
#pragma once
#include <vector>

#include "platform/engine/engine.h"

namespace render {
class Camera;
}

namespace physics {
class Rigidbody2D;
}

class Platform : public engine::Component {
public:
    enum class PlatfromType : int32_t {
        normalPlatform = 0,
        movingPlatform = 1,
        timePlatform = 2,
        drowningPlatform = 3,
        finalPlatform = 4,
    };

    bool visited = false;
    float moveRange = 0;              // glide length (m); 0 or less: a fixed floe
    engine::Vector3 xorig;            // where the floe was placed; the glide runs from xorig.x
    PlatfromType platfromType = PlatfromType::normalPlatform;
    bool dontDestroyIt = false;       // exempt from removal behind the camera
    float movingRangeMP = 4;          // glide length online (m)
    float drowningStayTime = 1.2f;    // s from the first touch to the start of sinking
    float drowningTime = 20;          // s the sinking move lasts
    float timer = 1;                  // factor on the glide's clock
    std::vector<engine::Ref<physics::Rigidbody2D>> players;  // riders carried sideways (floe speed added)
    engine::Ref<physics::Rigidbody2D> rigibody;

    // Distance behind the camera (m) past which a floe is removed.
    static constexpr float kRemoveBehind = 16;
    // Depth (m) a drowning floe sinks.
    static constexpr float kSinkDepth = 10;

    // The floe a standing surface belongs to: the Platform on `surface` or its nearest ancestor.
    static Platform* Of(engine::GameObject* surface);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter2D(physics::Collider2D& other) override;
    void OnDestroy() override;

    // Registers a rider (ignored on a fixed floe or when already registered); a rider carried
    // by another floe leaves that floe's list first.
    void AddPlayer(physics::Rigidbody2D* rb);
    // Removes a rider; no effect when it is not registered.
    void RemovePlayer(physics::Rigidbody2D* rb);
    bool HasPlayer(const physics::Rigidbody2D* rb) const;
    // Starts the sinking move: y goes down kSinkDepth over drowningTime seconds.
    void Drowning();
    // Glide offset (m, 0..moveRange) from xorig.x at t = timer x clock (s): a ping-pong.
    static float GlideOffset(float t, float moveRange);
    // True once the floe has placed its origin (at creation, or by whoever placed the copy).
    bool originRecorded() const { return originRecorded_; }
    // Tells the penguin physics (through PlatformLink) how to find a floe and its riders.
    static void InstallLink();
    // Records where the floe was placed; the next floe is measured from here.
    void RecordOrigin(engine::Vector3 position);

private:
    // Switches the floe's own scoring trigger off once it has scored.
    void QuietTrigger();
    // Drops rider i and what it was carried at.
    void Forget(size_t i);
    engine::Ref<render::Camera> camera_;
    std::vector<float> carried_;  // m/s, the floe speed each rider was last given, index for index
    bool originRecorded_ = false;
};
