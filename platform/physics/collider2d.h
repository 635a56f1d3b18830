// Collider2D: the common base of the 2D colliders. A collider attaches to the nearest
// Rigidbody2D up its parent chain, or else to a static body of its own that follows its
// transform. Its shape is built in the body's frame from the transform's pose and lossy scale,
// and is rebuilt when those change. Disabling it (or its object) only switches its contacts off
// through the contact filter, so the body's mass never resets. Setters refuse bad input with a
// logged error and keep the old value.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/types.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace physics {

class Rigidbody2D;
class World;

class Collider2D : public engine::Component {
public:
    ~Collider2D() override;

    // A trigger reports overlaps (OnTrigger*2D) and never pushes.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Shape offset in the object's local space (m, scaled with the object).
    Vector2 offset() const { return offset_; }
    void setOffset(Vector2 o);
    // Coulomb friction (>= 0, default 0.4); pairs mix as sqrt(a * b).
    float friction() const { return friction_; }
    void setFriction(float f);
    // Restitution 0..1 (default 0); pairs use the larger one.
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);
    // Density in kg/m^2 (>= 0, default 1); only bodies with auto mass read it.
    float density() const { return density_; }
    void setDensity(float d);

    // The body this collider moves with; null for a collider on its own static body.
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // World-space box around the shape (at the collider's transform before it is built).
    Bounds2D bounds() const;
    // True when the world point lies inside the shape.
    bool OverlapPoint(Vector2 worldPoint) const;
    // Number of Box2D fixtures the shape uses (concave polygons and edges use several).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- internal to the physics module ----
    // The collider's frame in its body's space: position (m), angle (radians), lossy scale.
    struct ShapeFrame {
        Vector2 position;
        float angle = 0;
        Vector2 scale{1, 1};
        // A point of the collider's local space (offset not included) in body space.
        Vector2 ToBody(Vector2 local) const;
    };
    uint64_t serial() const { return serial_; }
    int layer() const { return layer_; }
    b2Body* body() const;
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    // Enabled, on an active object, and built: its contacts count.
    bool contactsOn() const { return live_ && !fixtures_.empty(); }
    void Attach();
    void Detach();
    // Asks to attach again at the next sync (its body went away).
    void MarkDetached() { needsAttach_ = true; }
    // Per-step bookkeeping: re-attachment, static-body pose, frame, layer and filter changes.
    void Sync();
    void OnFixtureGone(b2Fixture* f);

protected:
    // Appends this collider's shapes, in body space, for the given frame.
    virtual void BuildShapes(const ShapeFrame& frame, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;
    // Subclasses call this after a geometry setting changed.
    void RebuildShapes();

private:
    bool worldAlive() const { return worldAlive_ && *worldAlive_; }
    Rigidbody2D* FindRigidbody() const;
    ShapeFrame ComputeFrame() const;
    void CreateFixtures();
    void DestroyFixtures();
    void ApplyFilter();
    void ApplyMaterial();

    World* world_ = nullptr;
    std::shared_ptr<bool> worldAlive_;
    uint64_t serial_ = 0;
    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    ShapeFrame frame_;
    uint64_t syncedStamp_ = UINT64_MAX;  // the transform chain's stamp at the last sync
    int layer_ = 0;
    bool live_ = false;          // between OnEnable and OnDisable
    bool filterOn_ = false;      // what the fixtures' filter currently says
    bool needsAttach_ = false;
    bool built_ = false;         // attached and shaped for the current parent chain
    bool registered_ = false;

    bool isTrigger_ = false;
    Vector2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    float density_ = 1;
};

}  // namespace physics
