// A swimming penguin put back on the ice, on one peer that owns both penguins: it stands up on
// the floe, stays swimming until it has stood dry for the exit buffer, then gets its normal mass
// and the rope back - also when the rope to its partner pulls on it the whole way.
#include <cmath>

#include "tests/coop/penguin_fixture.h"
#include "world/WaterBuoyancy.h"

namespace penguintest {
namespace {

class PenguinRescueTest : public PenguinNetTest {
  protected:
    void SetUp() override {
        AddPeer("host", {.rope = true});
        ASSERT_TRUE(host().nm.StartHost());
        // The run scenes' water: it holds a penguin afloat at the water line.
        host().In([] {
            GameObject* w = GameObject::Create("Water");
            w->transform().setPosition({0, -1.5f, 0});
            w->AddComponent<WaterBuoyancy>();
        });
    }
    void Place(uint64_t id, Vector2 at) {
        host().In([&] {
            host().Body(id)->setPosition(at);
            host().Body(id)->setVelocity({0, 0});
        });
    }
};

TEST_F(PenguinRescueTest, APenguinPutOnTheIceWhileSwimmingStandsAndLeavesTheWaterAfterTheBuffer) {
    struct Case {
        const char* name;
        bool rope;  // tied to a partner standing 4 m away: the 3.75 m pull of a swimmer is taut
    };
    for (Case c : {Case{"placed", false}, Case{"pulled by the rope", true}}) {
        SCOPED_TRACE(c.name);
        uint64_t partner = Spawn(0, {6, kStandY, 0});
        uint64_t id = Spawn(0, {-4, -2.5f, 0});
        MultiplayerRopeController* rope = host().Rope();
        if (c.rope)
            host().In([&] { rope->Initialize(host().Move(partner), host().Move(id), nullptr); });
        ClimberPlayer* cl = host().Climber(id);
        physics::Rigidbody2D* rb = host().Body(id);
        StepSeconds(1);
        ASSERT_TRUE(cl->inWater);
        ASSERT_TRUE(cl->swimming);
        ASSERT_FLOAT_EQ(rb->mass(), ClimberPlayer::kWaterMass);
        ASSERT_TRUE(rope->isRopeLimited);

        // Dropped onto the floe from above, still swimming (water mass, drop force in the air).
        Place(id, {2, 1.5f});
        float maxTilt = 0;
        int frames = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                maxTilt = std::max(maxTilt, std::abs(rb->rotation()));
                return cl->m_Grounded || ++frames > 200;
            },
            250));
        ASSERT_TRUE(cl->m_Grounded) << "y " << rb->position().y << " angle " << rb->rotation();
        EXPECT_EQ(maxTilt, 0.f) << "the penguin stays upright, its probe under its soles";
        EXPECT_NEAR(rb->position().y, kStandY, 0.03f);
        EXPECT_TRUE(cl->isExitingWater);
        EXPECT_TRUE(cl->wasRecentlySwimming);

        StepSeconds(0.4);
        EXPECT_TRUE(cl->m_Grounded);
        EXPECT_TRUE(cl->wasRecentlySwimming) << "not before half a second of dry standing";
        EXPECT_TRUE(rope->isRopeLimited);
        StepSeconds(0.12);
        EXPECT_TRUE(cl->m_Grounded);
        EXPECT_FALSE(cl->swimming);
        EXPECT_FALSE(cl->wasRecentlySwimming);
        EXPECT_FALSE(cl->isExitingWater);
        EXPECT_FLOAT_EQ(rb->mass(), ClimberPlayer::kNormalMass);
        EXPECT_FALSE(rope->isRopeLimited);
        EXPECT_TRUE(host().Move(id)->IsOwner());
        host().In([&] { host().Move(id)->BotJumpDown(); });
        EXPECT_TRUE(host().Move(id)->charging) << "it can jump again";

        host().In([&] {
            host().nm.GetSpawnedObject(id)->Despawn(true);
            host().nm.GetSpawnedObject(partner)->Despawn(true);
        });
        Step();
    }
}

}  // namespace
}  // namespace penguintest
