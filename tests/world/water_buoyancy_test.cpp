// The water holds a penguin up while its partner can pull it out, and lets both sink otherwise.
#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "world/WaterBuoyancy.h"

namespace {

struct Water : ::testing::Test {
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    physics::Rigidbody2D* Penguin(const char* name, engine::Vector2 at) {
        auto* go = engine::GameObject::Create(name);
        go->setTag("PlayerBody");
        go->transform().setPosition({at.x, at.y, 0});
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setMass(1);
        rb->setGravityScale(1.5f);
        go->AddComponent<physics::BoxCollider2D>();
        return rb;
    }
    void SetUp() override {
        eng.RegisterScene("S", [] {});
        eng.LoadSceneNow("S");
        engine::GameObject::Create("Water")->AddComponent<WaterBuoyancy>();  // water line at y = 0
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 50); ++i) eng.Step(0.02);
    }
};

TEST_F(Water, APenguinWithAPartnerOutOfTheWaterFloatsLow) {
    physics::Rigidbody2D* swimmer = Penguin("B", {0, -0.2f});
    physics::Rigidbody2D* partner = Penguin("R", {4, 2});
    partner->setGravityScale(0);  // held above the water, as on ice
    Seconds(5);
    EXPECT_NEAR(swimmer->position().y, -0.45f, 0.1f);
}

TEST_F(Water, WithBothPenguinsInTheWaterTheySink) {
    physics::Rigidbody2D* b = Penguin("B", {0, -0.3f});
    physics::Rigidbody2D* r = Penguin("R", {3, -0.3f});
    Seconds(5);
    EXPECT_LT(b->position().y, -15);
    EXPECT_LT(r->position().y, -15);
}

}  // namespace
