/*
 * Turns short records of floe properties into complete floe objects. RegisterFloeTemplates hands
 * the engine one builder per record, and that builder runs BuildFloe whenever the template is
 * instantiated; BuildStartFloe calls BuildFloe directly. The root's origin is the middle of the
 * standing surface, so placing a floe means placing its surface. Children are found by index,
 * which makes the order in which BuildFloe creates them part of the contract.
 */
#include "scenes/floe_templates.h"

#include <string>

#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "world/FragilePlatform.h"
#include "world/PenguinLayers.h"
#include "world/PenguinTuning.h"
#include "world/Platform.h"
#include "world/RandomFloe.h"
#include "world/TriggerDetector.h"

namespace scenes {

using engine::GameObject;

namespace {

enum class Pickup { None, Fish, Gem };

// The defaults describe the plain 3 m floe, so a record names only what differs. Designated
// initialisers must follow the order of these fields, so moving a field can break the records
// below.
struct FloeKind {
    std::string name;
    float width = 3;                  // m of standing surface
    float moveRange = 0;
    Platform::PlatfromType type = Platform::PlatfromType::normalPlatform;
    Pickup pickup = Pickup::None;
    // Selects the FragilePlatform component, the cracked picture and the width it is scaled from.
    // It does not set the type, so a fragile record gives timePlatform as well.
    bool fragile = false;
};

constexpr float kHeadDepth = 1.1f;
constexpr float kTriggerHeight = 0.6f;  // above the surface: a standing penguin is inside

GameObject* Child(GameObject* parent, const std::string& name) {
    return GameObject::Create(name, &parent->transform());
}

// The pictures stand a metre out of the water: stretched down so the ice reaches into it.
constexpr float kLookDepthScale = 1.5f;
// m: the width the floe pictures are drawn for (300 px at 100 px/m; the cracked one 200 px).
constexpr float kLookWidth = 3, kFragileLookWidth = 2;

void AddLook(GameObject* looks, const std::string& sprite) {
    GameObject* go = Child(looks, sprite);
    go->transform().setLocalScale({1, kLookDepthScale, 1});
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(engine::Resources::Load<render::Sprite>("Sprites/" + sprite));
    r->setSortingLayerName("Default");
}

GameObject* BuildFloe(const FloeKind& kind) {
    SetupPenguinLayers();
    GameObject* root = GameObject::Create(kind.name);
    root->setTag("platform");
    auto* body = root->AddComponent<physics::Rigidbody2D>();
    body->setBodyType(physics::RigidbodyType2D::Kinematic);
    auto* trigger = root->AddComponent<physics::BoxCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setSize({kind.width, kTriggerHeight});
    // Raised by half its height, the trigger spans y 0 to 0.6 above the surface.
    trigger->setOffset({0, kTriggerHeight / 2});
    auto* platform = root->AddComponent<Platform>();
    platform->moveRange = kind.moveRange;
    platform->platfromType = kind.type;
    if (kind.fragile) root->AddComponent<FragilePlatform>();

    GameObject* head = Child(root, "Head");
    head->setLayer(kGroundLayer);
    auto* surface = head->AddComponent<physics::BoxCollider2D>();
    surface->setSize({kind.width, kHeadDepth});
    // Lowered by half its depth: the box runs from y -1.1 to 0, which puts its top exactly at the
    // root's origin.
    surface->setOffset({0, -kHeadDepth / 2});
    surface->setFriction(Tuning().floeFriction);

    // Only this child is scaled, so the colliders keep their sizes in metres. A 5 m floe stretches
    // its pictures by 5 / 3 = 1.67, a 3 m fragile one by 3 / 2 = 1.5, and a 2 m fragile one stays
    // at 1.
    GameObject* looks = Child(root, "Looks");
    if (kind.fragile) {
        AddLook(looks, "FragileFloe");
    } else {
        for (int i = 0; i < 4; ++i) AddLook(looks, "IceFloe" + std::to_string(i));
        looks->AddComponent<RandomFloe>();
    }
    // The pictures are stretched along to cover the surface.
    looks->transform().setLocalScale({kind.width / (kind.fragile ? kFragileLookWidth : kLookWidth), 1, 1});

    if (kind.pickup != Pickup::None) {
        bool fish = kind.pickup == Pickup::Fish;
        // Created after Head and Looks so that their indices are the same with or without a
        // pickup.
        GameObject* item = Child(root, fish ? "Fish" : "Gem");
        item->transform().setLocalPosition({0, 0.45f, 0});
        auto* r = item->AddComponent<render::SpriteRenderer>();
        r->setSprite(engine::Resources::Load<render::Sprite>(fish ? "Sprites/Fish" : "Sprites/Gem"));
        r->setSortingLayerName("Default");
        r->setSortingOrder(5);
        auto* zone = item->AddComponent<physics::CircleCollider2D>();
        zone->setIsTrigger(true);
        // Centred 0.45 m up, the zone reaches from just below the surface (-0.05) to 0.95 m above
        // it.
        zone->setRadius(0.5f);
        auto* detector = item->AddComponent<TriggerDetector>();
        detector->itemType = fish ? TriggerDetector::ItemType::fish : TriggerDetector::ItemType::gem;
    }
    return root;
}

// The lambda keeps its own copy of the record, because the argument is gone long before the
// template is built. The template and the root object share one name.
void Register(engine::Engine& engine, FloeKind kind) {
    engine.RegisterTemplate(kind.name, [kind] { return BuildFloe(kind); });
}

}  // namespace

void RegisterFloeTemplates(engine::Engine& engine) {
    Register(engine, {.name = "Floe"});
    Register(engine, {.name = "FishFloe", .pickup = Pickup::Fish});
    Register(engine, {.name = "GemFloe", .pickup = Pickup::Gem});
    Register(engine, {.name = "MovingFloe", .moveRange = kFloeGlideRange, .type = Platform::PlatfromType::movingPlatform});
    Register(engine, {.name = "WideMovingFloe", .width = 5, .moveRange = kFloeGlideRange,
                      .type = Platform::PlatfromType::movingPlatform});
    Register(engine, {.name = "SinkingFloe", .type = Platform::PlatfromType::drowningPlatform});
    Register(engine, {.name = "FragileFloe", .width = 2, .type = Platform::PlatfromType::timePlatform, .fragile = true});
    Register(engine, {.name = "WideFragileFloe", .width = 3, .type = Platform::PlatfromType::timePlatform,
                      .fragile = true});
}

GameObject* BuildStartFloe(engine::Vector3 surfaceCentre) { return BuildStartFloe(surfaceCentre, 3); }

GameObject* BuildStartFloe(engine::Vector3 surfaceCentre, float width) {
    GameObject* floe = BuildFloe({.name = "StartPlatform", .width = width});
    floe->transform().setPosition(surfaceCentre);
    // Set on the finished floe, so a caller can still change it: the adventure levels reuse this
    // builder for their wide floes and clear the flag again.
    floe->GetComponent<Platform>()->visited = true;
    return floe;
}

}  // namespace scenes
