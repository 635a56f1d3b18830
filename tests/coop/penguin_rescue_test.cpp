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
    uint64_t partner = Spawn(0, {1, kStandY, 0});
    uint64_t id = Spawn(0, {-4, -2.5f, 0});
    host().In([&] { host().Rope()->Initialize(host().Move(partner), host().Move(id), nullptr); });
    ClimberPlayer* cl = host().Climber(id);
    physics::Rigidbody2D* rb = host().Body(id);
    auto* box = host().Object(id)->GetComponent<physics::Collider2D>();
    for (int i = 0; i < 200; ++i) {
        Step();
        if (i % 4) continue;
        std::printf("%3d x %.3f y %.4f vy %.4f g %d sw %d air %d water %d m %.0f col %d rot %.1f px %.2f\n", i,
                    rb->position().x, rb->position().y, rb->velocity().y, cl->m_Grounded, cl->swimming, cl->inAir,
                    cl->inWater, rb->mass(), box->enabled(), rb->rotation(), host().Position(partner).x);
    }
}

}  // namespace
}  // namespace penguintest
