#include <cstdio>

#include "tests/coop/penguin_fixture.h"
#include "world/WaterBuoyancy.h"

namespace penguintest {
namespace {

class PenguinRescueTest : public PenguinNetTest {};

TEST_F(PenguinRescueTest, Diag) {
    AddPeer("host", {.rope = true});
    ASSERT_TRUE(host().nm.StartHost());
    host().In([] {
        GameObject* w = GameObject::Create("Water");
        w->transform().setPosition({0, -1.5f, 0});
        w->AddComponent<WaterBuoyancy>();
    });
    uint64_t id = Spawn(0, {-4, -2.5f, 0});
    Step(100);
    ClimberPlayer* cl = host().Climber(id);
    physics::Rigidbody2D* rb = host().Body(id);
    std::printf("in water: y %.3f swim %d mass %.1f\n", rb->position().y, cl->swimming, rb->mass());
    host().In([&] {
        rb->setPosition({2, 1.5f});
        rb->setVelocity({0, 0});
    });
    auto* box = host().Object(id)->GetComponent<physics::Collider2D>();
    for (int i = 0; i < 100; ++i) {
        Step();
        std::printf("%3d y %.4f vy %.4f g %d sw %d air %d water %d m %.0f col %d drag %.2f\n", i,
                    rb->position().y, rb->velocity().y, cl->m_Grounded, cl->swimming, cl->inAir,
                    cl->inWater, rb->mass(), box->enabled(), rb->drag());
    }
}

}  // namespace
}  // namespace penguintest
