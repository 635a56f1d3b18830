// The tuning asset's ground tests: strict edges, and the ground reference each scene uses.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "world/Conf.h"
#include "world/PlatformLink.h"

namespace {

// Checks how Conf places a height relative to the ground and where it takes that ground from. The
// table test walks heights across both margins with no reference set, so the default ground
// applies. The GroundReference tests plug components and height functions into PlatformLink and
// see which one wins for a scene name, with a log sink catching the warning for a missing
// reference.
struct GroundCase {
    const char* name;
    float y;
    bool below;  // in the water
    bool above;  // in the air
};

class GroundTests : public ::testing::TestWithParam<GroundCase> {
protected:
    engine::Engine eng;
    // Declared after the engine it refers to, so it is also destroyed before it.
    engine::Engine::Scope scope{eng};
    Conf conf;  // ground -1.5, tolerances 0.25
};

TEST_P(GroundTests, StrictMarginsAroundTheWaterLine) {
    const GroundCase& c = GetParam();
    EXPECT_EQ(conf.IsBelowGround(c.y, "Endless", 3.f), c.below);
    EXPECT_EQ(conf.IsAboveGround(c.y, "Endless", 3.f), c.above);
}

// The edge values -1.5 - 0.25 = -1.75 and -1.5 + 0.25 = -1.25 are exact in binary floating point,
// so those cases hit the margin itself and prove that the comparison is strict. Their neighbours
// lie 0.0001 outside.
INSTANTIATE_TEST_SUITE_P(
    Heights, GroundTests,
    ::testing::Values(GroundCase{"deep", -3.f, true, false}, GroundCase{"justUnderMargin", -1.7501f, true, false},
                      GroundCase{"exactlyAtLowerMargin", -1.75f, false, false},
                      GroundCase{"waterLine", -1.5f, false, false},
                      GroundCase{"exactlyAtUpperMargin", -1.25f, false, false},
                      GroundCase{"justOverMargin", -1.2499f, false, true}, GroundCase{"high", 2.f, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

class GroundReference : public ::testing::Test {
protected:
    GroundReference() {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    std::vector<std::string> logs;
    Conf conf;
    PlatformLink& link = PlatformLink::Current();

    // The component only has to exist: the ground height comes from the function set beside it in
    // the link.
    engine::Component* Reference(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<engine::Component>();
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(GroundReference, EndlessUsesTheFollowSensorWhileItLives) {
    auto* sensor = Reference("Sensor");
    link.followPlatform = sensor;
    link.followPlatformY = [] { return 2.f; };
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(0, "Endless"), 2.f);
    // An adventure line is only for adventure scenes.
    link.adventureGroundLine = Reference("Line");
    link.groundYAtPosition = [](float x) { return x / 10; };
    // At x = 5 the line would answer 0.5, so a result of 2 shows that the sensor was used.
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(5, "Endless"), 2.f);

    engine::Destroy(sensor->gameObject());
    // The height function is still set after this step; losing the component alone must bring back
    // the default.
    eng.Step(0.02);
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(0, "Endless"), -1.5f);
    EXPECT_TRUE(conf.IsBelowGround(-1.8f, "Endless", 0.f));
}

TEST_F(GroundReference, AdventurePrefersTheGroundLineThenTheSensor) {
    link.adventureGroundLine = Reference("Line");
    link.groundYAtPosition = [](float x) { return x / 10; };
    link.followPlatform = Reference("Sensor");
    link.followPlatformY = [] { return 2.f; };
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(5, "Adventure3"), 0.5f);
    EXPECT_FALSE(conf.IsAboveGround(0.7f, "Adventure3", 5.f));
    // Ground 0.5 plus the 0.25 margin puts the edge at 0.75, between the two heights tested.
    EXPECT_TRUE(conf.IsAboveGround(0.76f, "Adventure3", 5.f));

    link.adventureGroundLine.reset();
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(5, "Adventure3"), 2.f);
    EXPECT_TRUE(logs.empty());
}

TEST_F(GroundReference, AdventureWithoutReferenceWarnsAndUsesTheDefault) {
    // This name does not begin with "Adventure", yet it must count as an adventure scene.
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(5, "MultiplayerAdventure"), -1.5f);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "No ground reference found for Adventure mode, using default ground level");
    // Outside adventure scenes the default is silent.
    EXPECT_FLOAT_EQ(conf.GetGroundLevel(5, "Endless"), -1.5f);
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(GroundReference, TransformFormReadsTheTransformsX) {
    link.adventureGroundLine = Reference("Line");
    // Ground equals x here, so the probe at x = 3 has its edges at 2.75 and 3.25. Reading another
    // coordinate, all of them 0, would move the edges and fail the checks.
    link.groundYAtPosition = [](float x) { return x; };
    engine::GameObject* probe = engine::GameObject::Create("Probe");
    probe->transform().setPosition({3, 0, 0});
    EXPECT_TRUE(conf.IsBelowGround(2.74f, "Adventure1", probe->transform()));
    EXPECT_FALSE(conf.IsBelowGround(2.76f, "Adventure1", probe->transform()));
    EXPECT_TRUE(conf.IsAboveGround(3.26f, "Adventure1", probe->transform()));
}

}  // namespace
