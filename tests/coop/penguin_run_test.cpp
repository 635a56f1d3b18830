#include <cstdio>

#include "coop/ClimberPlayer.h"
#include "platform/physics/physics.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

class PenguinRunTest : public RunTest {};

TEST_F(PenguinRunTest, Diag) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);
    PlayerMove* bob = guest.PenguinOf(1);
    auto* rb = bob->gameObject()->GetComponent<physics::Rigidbody2D>();
    auto* cl = bob->gameObject()->GetComponent<ClimberPlayer>();
    auto* box = bob->gameObject()->GetComponent<physics::Collider2D>();
    auto place = [&](engine::Vector2 at) {
        guest.In([&] {
            rb->setVelocity({0, 0});
            rb->setPosition(at);
            bob->gameObject()->transform().setPosition({at.x, at.y, 0});
        });
    };
    std::printf("start y %.4f g %d\n", rb->position().y, cl->m_Grounded);
    place({-5.2f, -2.6f});
    for (int i = 0; i < 120; ++i) Step();
    std::printf("water y %.4f sw %d m %.1f state %d\n", rb->position().y, cl->swimming, rb->mass(),
                (int)guest.StatesOf(1)->currentState.Value());
    place({2.f, 0.8f});
    for (int i = 0; i < 150; ++i) {
        Step();
        auto* gc = cl->m_GroundCheck.get();
        std::printf("%3d y %.4f vy %.4f vx %.4f g %d sw %d air %d wat %d m %.0f col %d st %d gc %.3f rot %.1f\n", i,
                    rb->position().y, rb->velocity().y, rb->velocity().x, cl->m_Grounded, cl->swimming, cl->inAir,
                    cl->inWater, rb->mass(), box->enabled(), (int)guest.StatesOf(1)->currentState.Value(),
                    gc ? gc->transform().position().y : 99.f, rb->rotation());
    }
}

}  // namespace
}  // namespace run_test
