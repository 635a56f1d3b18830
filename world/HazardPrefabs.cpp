/*
 * Assembles the hazards from engine parts: a builder creates a named root object, adds sprites,
 * colliders and a body where the hazard has them, and returns the behaviour component for the
 * caller to adjust. Look and Solid supply the shared parts. Sorting orders decide what covers
 * what: lava 10, web 20, crocodile and spike 25, thread 29, spiders and trap ball 30, bird 40.
 */
#include "world/HazardPrefabs.h"

#include "platform/physics/rigidbody2d.h"
#include "platform/physics/shape_colliders.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text_mesh.h"
#include "world/Bird.h"
#include "world/Crocodile.h"
#include "world/HazardAnimator.h"
#include "world/Lava.h"
#include "world/Spider.h"
#include "world/SpiderWeb.h"
#include "world/Spike.h"
#include "world/TempSpider.h"
#include "world/TrapBall.h"
#include "world/WindControl.h"
#include "world/WindZone.h"

namespace hazard {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The renderer is returned so that a builder can read the sprite's size or change its colour; the
// sprite may be null.
render::SpriteRenderer* Look(GameObject* go, const char* sprite, int order) {
    auto* sr = go->AddComponent<render::SpriteRenderer>();
    sr->setSprite(engine::Resources::Load<render::Sprite>(std::string("Sprites/") + sprite));
    sr->setSortingLayerName("Foreground");
    sr->setSortingOrder(order);
    return sr;
}

// A body the physics moves only through its transform: it hits the penguins, nothing moves it.
void Solid(GameObject* go, Vector2 box, Vector2 offset = {0, 0}) {
    auto* body = go->AddComponent<physics::Rigidbody2D>();
    body->setBodyType(physics::RigidbodyType2D::Kinematic);
    auto* c = go->AddComponent<physics::BoxCollider2D>();
    c->setSize(box);
    c->setOffset(offset);
}

GameObject* Root(const char* name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition(position);
    return go;
}

}  // namespace

// The root carries the body and box, while the sign and the drawn bird are children: both move
// with the root, and each can be handled alone through the fields set at the end.
Bird* MakeBird(Vector3 position) {
    GameObject* go = Root("Bird", position);
    Solid(go, {0.8f, 0.45f});
    GameObject* warning = GameObject::Create("Warning", &go->transform());
    auto* sign = warning->AddComponent<render::TextMesh>();
    sign->setText("!");
    sign->setBold(true);
    sign->setColor({1, 0.25f, 0.15f, 1});
    sign->setSortingLayerName("Foreground");
    sign->setSortingOrder(40);
    GameObject* flying = GameObject::Create("Burung", &go->transform());
    Look(flying, "Bird", 40);
    auto* bird = go->AddComponent<Bird>();
    bird->warning = warning;
    bird->burung = flying;
    return bird;
}

Crocodile* MakeCrocodile(Vector3 position) {
    GameObject* go = Root("Crocodile", position);
    Look(go, "Crocodile", 25);
    // A box 0.6 high raised by 0.3 spans 0 to 0.6 above the root's origin, and it follows when
    // Crocodile moves the root.
    Solid(go, {1.4f, 0.6f}, {0, 0.3f});
    // The animator's body stays unset, so it works on this root. It alters scale and rotation
    // while Crocodile's loop alters the local y, so neither overwrites the other.
    go->AddComponent<HazardAnimator>();
    return go->AddComponent<Crocodile>();
}

Spider* MakeSpider(Vector3 position) {
    GameObject* go = Root("Spider", position);
    Look(go, "Spider", 30);
    // Centred 0.35 below the origin, the box spans -0.65 to -0.05.
    Solid(go, {0.5f, 0.6f}, {0, -0.35f});
    go->AddComponent<HazardAnimator>();
    auto* spider = go->AddComponent<Spider>();

    // The web is a root of its own, not a child, so it doesn't move along with the spider;
    // targetLine is what connects the two.
    GameObject* web = Root("Web", position + Vector3{0, 0.2f, 0});
    Look(web, "SpiderWeb", 20);
    auto* line = web->AddComponent<render::LineRenderer>();
    line->setPositionCount(2);
    line->setStartWidth(0.03f);
    line->setEndWidth(0.03f);
    line->setStartColor({0.9f, 0.9f, 0.95f, 0.8f});
    line->setEndColor({0.9f, 0.9f, 0.95f, 0.8f});
    line->setSortingLayerName("Foreground");
    // Between the web's 20 and the spider's 30, so the thread passes in front of the web and
    // behind the spider.
    line->setSortingOrder(29);
    auto* thread = web->AddComponent<SpiderWeb>();
    thread->targetLine = go;
    return spider;
}

Spike* MakeSpike(Vector3 position) {
    GameObject* go = Root("Spike", position);
    Look(go, "Spike", 25);
    Solid(go, {0.55f, 0.4f}, {0, 0.2f});
    return go->AddComponent<Spike>();
}

TrapBall* MakeTrapBall(Vector3 position, float offset) {
    GameObject* go = Root("TrapBall", position);
    Look(go, "TrapBall", 30);
    Solid(go, {0.55f, 0.55f});
    auto* ball = go->AddComponent<TrapBall>();
    ball->offset = offset;
    return ball;
}

Lava* MakeLava(Vector3 position, float width) {
    GameObject* go = Root("Lava", position);
    auto* sr = Look(go, "Lava", 10);
    // For a width of 6 and a sprite 2 wide the x scale becomes 3; without a sprite it stays 1.
    if (sr->sprite()) go->transform().setLocalScale({width / sr->sprite()->worldSize().x, 1, 1});
    auto* c = go->AddComponent<physics::BoxCollider2D>();
    // Measured in the unscaled frame: the object's x scale stretches it to `width`.
    float sx = go->transform().localScale().x;
    // At that scale of 3 the local size is 2, which the transform stretches back to 6; undivided,
    // the box would be 18 wide.
    c->setSize({width / (sx > 0 ? sx : 1), 0.4f});
    // Lowered by half its 0.4 height, the box has its top edge at the given position.
    c->setOffset({0, -0.2f});
    return go->AddComponent<Lava>();
}

TempSpider* MakeTempSpider(Vector3 position) {
    GameObject* go = Root("TempSpider", position);
    go->transform().setLocalScale({0.7f, 0.7f, 0.7f});
    auto* sr = Look(go, "Spider", 30);
    sr->setColor({0, 0, 0, TempSpider::kFadedAlpha});
    auto* c = go->AddComponent<physics::BoxCollider2D>();
    // A trigger reports overlaps without blocking movement. The 2 by 3 box below shrinks with the
    // 0.7 scale to 1.4 by 2.1 m.
    c->setIsTrigger(true);
    c->setSize({2, 3});
    go->AddComponent<HazardAnimator>();
    return go->AddComponent<TempSpider>();
}

WindControl* MakeWind() {
    GameObject* go = GameObject::Create("WindControl");
    go->AddComponent<WindZone>();
    return go->AddComponent<WindControl>();
}

}  // namespace hazard
