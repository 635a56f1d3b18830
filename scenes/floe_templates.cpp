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

struct FloeSpec {
    std::string name;
    float width = 3;                  // m of standing surface
    float moveRange = 0;
    Platform::PlatfromType type = Platform::PlatfromType::normalPlatform;
    Pickup pickup = Pickup::None;
    bool fragile = false;
    bool small = false;
};

constexpr float kHeadDepth = 0.8f;
constexpr float kTriggerHeight = 0.6f;  // above the surface: a standing penguin is inside

GameObject* Child(GameObject* parent, const std::string& name) {
    return GameObject::Create(name, &parent->transform());
}

void AddLook(GameObject* looks, const std::string& sprite, float scaleX = 1) {
    GameObject* go = Child(looks, sprite);
    go->transform().setLocalScale({scaleX, 1, 1});
    auto* r = go->AddComponent<render::SpriteRenderer>();
    r->setSprite(engine::Resources::Load<render::Sprite>("Sprites/" + sprite));
    r->setSortingLayerName("Platform");
}

GameObject* BuildFloe(const FloeSpec& spec) {
    SetupPenguinLayers();
    GameObject* root = GameObject::Create(spec.name);
    root->setTag("platform");
    auto* body = root->AddComponent<physics::Rigidbody2D>();
    body->setBodyType(physics::RigidbodyType2D::Kinematic);
    auto* trigger = root->AddComponent<physics::BoxCollider2D>();
    trigger->setIsTrigger(true);
    trigger->setSize({spec.width, kTriggerHeight});
    trigger->setOffset({0, kTriggerHeight / 2});
    auto* platform = root->AddComponent<Platform>();
    platform->moveRange = spec.moveRange;
    platform->platfromType = spec.type;
    if (spec.fragile) root->AddComponent<FragilePlatform>();

    GameObject* head = Child(root, "Head");
    head->setLayer(kGroundLayer);
    auto* surface = head->AddComponent<physics::BoxCollider2D>();
    surface->setSize({spec.width, kHeadDepth});
    surface->setOffset({0, -kHeadDepth / 2});
    surface->setFriction(Tuning().floeFriction);

    GameObject* looks = Child(root, "Looks");
    if (spec.fragile) {
        AddLook(looks, "FragileFloe");
    } else if (spec.small) {
        AddLook(looks, "IceFloeSmall");
    } else {
        for (int i = 0; i < 4; ++i) AddLook(looks, "IceFloe" + std::to_string(i));
        looks->AddComponent<RandomFloe>();
    }

    if (spec.pickup != Pickup::None) {
        bool fish = spec.pickup == Pickup::Fish;
        GameObject* item = Child(root, fish ? "Fish" : "Gem");
        item->transform().setLocalPosition({0, 0.45f, 0});
        auto* r = item->AddComponent<render::SpriteRenderer>();
        r->setSprite(engine::Resources::Load<render::Sprite>(fish ? "Sprites/Fish" : "Sprites/Gem"));
        r->setSortingLayerName("Platform");
        r->setSortingOrder(5);
        auto* zone = item->AddComponent<physics::CircleCollider2D>();
        zone->setIsTrigger(true);
        zone->setRadius(0.5f);
        auto* detector = item->AddComponent<TriggerDetector>();
        detector->itemType = fish ? TriggerDetector::ItemType::fish : TriggerDetector::ItemType::gem;
    }
    return root;
}

void Register(engine::Engine& engine, FloeSpec spec) {
    engine.RegisterTemplate(spec.name, [spec] { return BuildFloe(spec); });
}

}  // namespace

void RegisterFloeTemplates(engine::Engine& engine) {
    Register(engine, {.name = "Floe"});
    Register(engine, {.name = "FloeSmall", .width = 1.5f, .small = true});
    Register(engine, {.name = "FishFloe", .pickup = Pickup::Fish});
    Register(engine, {.name = "GemFloe", .pickup = Pickup::Gem});
    Register(engine, {.name = "MovingFloe", .moveRange = 2, .type = Platform::PlatfromType::movingPlatform});
    Register(engine, {.name = "SinkingFloe", .type = Platform::PlatfromType::drowningPlatform});
    Register(engine, {.name = "FragileFloe", .width = 2, .type = Platform::PlatfromType::timePlatform, .fragile = true});
}

GameObject* BuildStartFloe(engine::Vector3 surfaceCentre) {
    GameObject* floe = BuildFloe({.name = "StartPlatform", .width = 3});
    floe->transform().setPosition(surfaceCentre);
    floe->GetComponent<Platform>()->visited = true;
    return floe;
}

}  // namespace scenes
