#include <cstdio>

#include "coop/ClimberPlayer.h"
#include "platform/physics/physics.h"
#include "tests/coop/run_fixture.h"

namespace run_test {
namespace {

struct JumpCase {
    uint64_t who;
    float charge;
};

class PenguinRunJump : public RunTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(PenguinRunJump, Diag) {
    Connect();
    LoadRun();
    RunUntilStarted();
    Step(60);
    RunPeer& p = GetParam().who == 0 ? host : guest;
    PlayerMove* pm = p.PenguinOf(GetParam().who);
    auto* rb = pm->gameObject()->GetComponent<physics::Rigidbody2D>();
    auto* cl = pm->gameObject()->GetComponent<ClimberPlayer>();
    p.In([&] {
        for (auto* go : engine::GameObject::FindGameObjectsWithTag("platform"))
            std::printf("floe %s x %.2f\n", go->name().c_str(), go->transform().position().x);
    });
    float x0 = rb->position().x;
    p.In([&] { pm->BotJumpDown(); });
    StepSeconds(GetParam().charge * 1.5);
    p.In([&] { pm->BotJumpUp(); });
    Step(3);
    bool landed = StepUntil([&] { return cl->m_Grounded || cl->inWater; }, 300);
    float xl = rb->position().x;
    Step(60);
    RunPeer& o = GetParam().who == 0 ? guest : host;
    float partner = o.PenguinOf(1 - GetParam().who)->gameObject()->transform().position().x;
    std::printf("partner %.2f ", partner);
    std::printf("who %d charge %.1f x0 %.2f land %.2f (d %.2f) grounded %d water %d rest %.2f\n", (int)GetParam().who,
                GetParam().charge, x0, xl, xl - x0, cl->m_Grounded, cl->inWater, rb->position().x);
    EXPECT_TRUE(landed);
}

INSTANTIATE_TEST_SUITE_P(C, PenguinRunJump,
                         ::testing::Values(JumpCase{1, 0.3f}, JumpCase{1, 0.6f}, JumpCase{1, 1.0f}, JumpCase{0, 0.3f},
                                           JumpCase{0, 0.6f}, JumpCase{0, 1.0f}, JumpCase{0, 0.7f}, JumpCase{0, 0.8f}, JumpCase{0, 0.9f}, JumpCase{1, 0.8f}));

}  // namespace
}  // namespace run_test
