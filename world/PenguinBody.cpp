/*
 * Assembles two kinds of object in code: a penguin with its body, collider, check points and
 * behaviours, and a fixed floe to stand on. Both set up the layers first and take their physical
 * values from the shared tuning. The penguin's ground mask and the floe's collider use the same
 * ground layer, which is what ties the two together.
 */
#include "world/PenguinBody.h"

#include "platform/physics/physics.h"
#include "world/Climber.h"
#include "world/JumpThroughHandler.h"
#include "world/PenguinAnimator.h"
#include "world/PenguinLayers.h"
#include "world/PenguinTuning.h"

namespace {

// The offset is relative to the parent, so the child keeps its place on the penguin or floe as
// that moves.
engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector2 local) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
    go->transform().setLocalPosition({local.x, local.y, 0});
    return go;
}

}  // namespace

engine::GameObject* BuildPenguinBody(const std::string& name, engine::Vector3 position, std::shared_ptr<Conf> conf) {
    SetupPenguinLayers();
    const PenguinTuning& t = Tuning();
    engine::GameObject* root = engine::GameObject::Create(name);
    root->setTag("PlayerBody");
    root->setLayer(kPlayerLayer);
    root->transform().setPosition(position);

    auto* rb = root->AddComponent<physics::Rigidbody2D>();
    rb->setMass(t.mass);
    rb->setGravityScale(t.gravityScale);
    rb->setDrag(t.linearDrag);
    rb->setAngularDrag(t.angularDrag);
    auto* box = root->AddComponent<physics::BoxCollider2D>();
    box->setSize(t.colliderSize);
    box->setOffset(t.colliderOffset);
    box->setFriction(t.bodyFriction);

    Child(root, "GroundCheck", t.groundCheckOffset);
    Child(root, "CeillingCheck", {0, 0.45f});
    Child(root, "HookBelt", {0, -0.2f});

    auto* climber = root->AddComponent<Climber>();
    // A caller's configuration is used when given; null falls back to the tuned one.
    climber->config = conf ? std::move(conf) : TunedConf();
    climber->normalMass = t.mass;
    // A mask holds one bit per layer, so the layer number has to be shifted: layer 3 would become
    // 8.
    climber->m_WhatIsGround = physics::LayerMask(1 << kGroundLayer);
    climber->m_WhatIsPlayer = physics::LayerMask(1 << kPlayerLayer);
    // Only the exact name "R" makes a red penguin, so renaming the object at the call changes this
    // too.
    climber->red = name == "R";
    climber->m_Anim = root->AddComponent<PenguinAnimator>();
    // Needs no wiring here: its Start finds the Climber and the colliders on this same object.
    root->AddComponent<JumpThroughHandler>();
    return root;
}

engine::GameObject* BuildStaticFloe(const std::string& name, engine::Vector3 surfaceCentre, float width, float depth) {
    SetupPenguinLayers();
    const PenguinTuning& t = Tuning();
    engine::GameObject* root = engine::GameObject::Create(name);
    root->setTag("platform");
    root->transform().setPosition(surfaceCentre);
    engine::GameObject* head = Child(root, "Head", {0, 0});
    // The collider sits on this child, so the child carries the ground layer while the root keeps
    // the "platform" tag.
    head->setLayer(kGroundLayer);
    auto* box = head->AddComponent<physics::BoxCollider2D>();
    box->setSize({width, depth});
    // Lowers the box by half its depth so that its top lies at surfaceCentre: a depth of 2 puts
    // the centre at -1 and the top at 0.
    box->setOffset({0, -depth / 2});
    box->setFriction(t.floeFriction);
    return root;
}
