// The adventure lift offline: both penguins aboard block input and carry it up with the camera;
// at the top it unblocks, shows the finish panel and, 2 s later, stores the level and loads the
// next scene. One penguin alone never moves it.
#include "tests/world/adventure_fixture.h"

#include <cmath>

namespace adventure_test {
namespace {

// Drives a small lift scene by stepping the engine and checks the ride, the arrival and what
// follows it. Build lays the lift at kSurface with kRise metres to climb and sets the penguins
// down; RunToTop then steps until the arrival flag is set. The tests read rider count, input
// block, camera height, stored level and active scene between steps. Build has to run first,
// because it fills the penguin pointers the tests use.
constexpr Vector3 kSurface{10, -0.5f, 0};
constexpr float kRise = 6;

class Lift : public AdventureTest {
protected:
    GameObject *blue = nullptr, *red = nullptr;
    // With `both` false the red penguin starts 20 m to the right of the lift's centre instead of
    // 0.7 m, so only blue is aboard. An empty `next` gives a lift that has no scene to load on
    // arrival.
    void Build(const std::string& next = "AdventureNext", int unlock = 3, bool lava = false, bool both = true) {
        BootData();
        eng.RegisterScene("AdventureNext", [] {});
        Open("AdventureLift", [=, this] {
            BuildLiftScene(kSurface, kRise, next, unlock, lava);
            blue = Penguin("B", {kSurface.x - 0.7f, kSurface.y});
            red = Penguin("R", {both ? kSurface.x + 0.7f : kSurface.x + 20, kSurface.y});
            follow->targets = {blue, red};
        });
    }
    float LiftY() const { return lift->transform().position().y; }
    // Steps until the lift has arrived (at most `limit` s); the seconds it took.
    double RunToTop(double limit = 10) {
        // The loop also ends at the limit, so the returned time alone does not prove arrival;
        // callers check atTarget afterwards.
        double t = 0;
        while (!lift->atTarget && t < limit) {
            eng.Step(kDt);
            t += kDt;
        }
        return t;
    }
};

TEST_F(Lift, BothAboardRideToTheTopThenTheLevelIsStoredAndTheNextSceneLoads) {
    Build();
    Frames(3);
    EXPECT_EQ(lift->RiderCount(), 2);
    EXPECT_TRUE(block->isBlocking());
    Seconds(1);
    // 2 m/s, and the camera's height rides along.
    EXPECT_GT(LiftY(), kSurface.y + 1.5f);
    // Three frames and one second at 2 m/s give at most about 2.1 m, just inside this bound.
    EXPECT_LT(LiftY(), kSurface.y + 2.2f);
    EXPECT_FLOAT_EQ(follow->camFixY, LiftY());
    EXPECT_FALSE(finish->activeSelf());

    double took = RunToTop();
    ASSERT_TRUE(lift->atTarget);
    // The 1.06 s stands for the three frames and the second stepped before RunToTop began
    // counting. The whole climb takes 6 / 2 = 3 s, so `took` should be near 1.94 s.
    EXPECT_NEAR(took + 1.06, kRise / LiftPlatform::kSpeed, 0.1);
    EXPECT_NEAR(LiftY(), kSurface.y + kRise, 1e-4f);
    EXPECT_FLOAT_EQ(lift->transform().position().x, kSurface.x);
    EXPECT_FALSE(block->isBlocking());
    EXPECT_TRUE(finish->activeSelf());
    // The penguins rode up on it.
    EXPECT_GT(blue->transform().position().y, kSurface.y + kRise);
    EXPECT_GT(red->transform().position().y, kSurface.y + kRise);

    // This stops just short of the 2 s delay, so nothing may be stored yet; the next 0.2 s crosses
    // it.
    Seconds(1.9);
    EXPECT_EQ(ActiveScene(), "AdventureLift");
    EXPECT_EQ(data->GetLevel(), 0);
    Seconds(0.2);
    EXPECT_EQ(data->GetLevel(), 3);
    EXPECT_EQ(data->GetLevelLava(), 0);
    EXPECT_NE(SavedText().find("\"AdventureNew\":3"), std::string::npos) << SavedText();
    eng.Step(kDt);
    EXPECT_EQ(ActiveScene(), "AdventureNext");
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Lift, ALowerLevelNeverLowersTheStoredOneAndTheLavaTrackIsItsOwn) {
    Build("AdventureNext", 4, true);
    // The lift offers lava level 4 against a stored 7, so 7 must survive. The normal track holds
    // 2, less than 4, and would show a write to the wrong track.
    data->SetLevelAdventure(7, TypeAdvanture::Lava);
    data->SetLevelAdventure(2, TypeAdvanture::Normal);
    RunToTop();
    ASSERT_TRUE(lift->atTarget);
    Seconds(2.1);
    EXPECT_EQ(data->GetLevelLava(), 7);
    EXPECT_EQ(data->GetLevel(), 2);
    EXPECT_NE(SavedText().find("\"AdventureLava\":7"), std::string::npos);
    eng.Step(kDt);
    EXPECT_EQ(ActiveScene(), "AdventureNext");
}

TEST_F(Lift, OnePenguinAloneNeverMovesItAndLeavingUnblocks) {
    Build("AdventureNext", 3, false, false);
    Seconds(2);
    EXPECT_EQ(lift->RiderCount(), 1);
    EXPECT_FLOAT_EQ(LiftY(), kSurface.y);
    EXPECT_FALSE(block->isBlocking());
    EXPECT_FLOAT_EQ(follow->camFixY, 0);
    // It steps off: input is unblocked whether or not it was blocked.
    block->Block();
    blue->GetComponent<physics::Rigidbody2D>()->setPosition({kSurface.x - 8, kSurface.y + 0.45f});
    Frames(3);
    EXPECT_EQ(lift->RiderCount(), 0);
    EXPECT_FALSE(block->isBlocking());
    EXPECT_FALSE(lift->atTarget);
}

TEST_F(Lift, LeftHalfwayItStopsAndGoesOnWhenBothAreBack) {
    Build();
    Seconds(1);
    ASSERT_GT(LiftY(), kSurface.y + 1);
    physics::Rigidbody2D* rb = red->GetComponent<physics::Rigidbody2D>();
    Vector2 aboard = rb->position();
    // A kinematic body ignores gravity, so the penguin hangs beside the lift instead of falling
    // while it is away.
    rb->setBodyType(physics::RigidbodyType2D::Kinematic);
    rb->setPosition({aboard.x + 10, aboard.y});
    Frames(3);
    EXPECT_FALSE(block->isBlocking());
    float stopped = LiftY();
    Seconds(1);
    EXPECT_FLOAT_EQ(LiftY(), stopped);
    // The place is computed from the lift's present height, since it may have risen a little after
    // `aboard` was read.
    rb->setPosition({lift->transform().position().x + 0.7f, LiftY() + 0.45f});
    rb->setBodyType(physics::RigidbodyType2D::Dynamic);
    Frames(3);
    EXPECT_TRUE(block->isBlocking());
    RunToTop();
    EXPECT_TRUE(lift->atTarget);
}

TEST_F(Lift, WithoutANextSceneItOnlyBlocksUnblocksAndStaysAtTheTop) {
    Build("");
    RunToTop();
    ASSERT_TRUE(lift->atTarget);
    EXPECT_FALSE(block->isBlocking());
    // Three seconds outlast the 2 s delay, so a pending store or scene load would have shown by
    // now.
    Seconds(3);
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_EQ(data->GetLevel(), 0);
    EXPECT_EQ(ActiveScene(), "AdventureLift");
    EXPECT_NEAR(LiftY(), kSurface.y + kRise, 1e-4f);
    // Arrived: riders are no longer tracked.
    blue->GetComponent<physics::Rigidbody2D>()->setPosition({0, 30});
    Frames(3);
    EXPECT_EQ(lift->RiderCount(), 2);
}

TEST_F(Lift, ResetReturnsAnArrivedLiftToItsStart) {
    Build("");
    RunToTop();
    ASSERT_TRUE(lift->atTarget);
    // No step follows the reset, so flag, riders and position must all be restored within the call
    // itself.
    lift->ResetPlatform();
    EXPECT_FALSE(lift->atTarget);
    EXPECT_EQ(lift->RiderCount(), 0);
    EXPECT_FLOAT_EQ(LiftY(), kSurface.y);
}

}  // namespace
}  // namespace adventure_test
