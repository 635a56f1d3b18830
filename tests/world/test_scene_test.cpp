// The "PenguinTest" scene as the menu opens it: dressed penguins on the ice, the classic control,
// and a fresh start after a penguin is lost.
#include <gtest/gtest.h>

#include "core/GameControl.h"
#include "frontend/LoadSkin.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "scenes/register.h"
#include "world/Climber.h"
#include "world/PlayerControl.h"

namespace {

using engine::GameObject;

// Loads the real scene in an engine of its own for each test. Members are destroyed in reverse
// order, so the sink goes before the logs, and the engine, declared first, goes last.
class PenguinTestScene : public ::testing::Test {
protected:
    PenguinTestScene() : scope_(eng) {
        // Added before the scene loads, so lines logged during loading are kept as well.
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        scenes::RegisterResources(eng);
        scenes::RegisterPenguinTest(eng);
        eng.LoadSceneNow("PenguinTest");
        // Half a second of play, so the penguins can land before a test looks at them.
        Frames(30);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
    }
    static LoadSkin* SkinOf(const char* penguin) {
        GameObject* p = GameObject::Find(penguin);
        return p ? p->GetComponentInChildren<LoadSkin>() : nullptr;
    }
    // Matches a whole line, not a part of one.
    bool Logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

    engine::Engine eng;
    std::vector<std::string> logs;

private:
    engine::Engine::Scope scope_;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(PenguinTestScene, TwoSkinnedPenguinsStandOnTheIce) {
    for (const char* name : {"B", "R"}) {
        GameObject* p = GameObject::Find(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(p->CompareTag("PlayerBody"));
        auto* climber = p->GetComponent<Climber>();
        EXPECT_EQ(climber->currentState, PenguinState::GROUNDED) << name;
        EXPECT_TRUE(climber->m_Grounded) << name;
        LoadSkin* skin = SkinOf(name);
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->spriter.size(), 6u);
        for (auto& slot : skin->spriter) EXPECT_NE(slot->sprite(), nullptr) << name;
        EXPECT_EQ(skin->spriter[0]->sprite(), skin->sprites[0]);
    }
    EXPECT_EQ(SkinOf("B")->spriter[3]->sprite()->name, "BeltBlue");
    EXPECT_EQ(SkinOf("R")->spriter[3]->sprite()->name, "BeltRed");
    EXPECT_TRUE(Logged("Classic mode detected, hiding triangle sprites."));
}

TEST_F(PenguinTestScene, AHeldPressThrowsTheRearPenguinOntoTheNextFloe) {
    GameObject* blue = GameObject::Find("B");
    auto& in = input::Input::Current();
    in.QueueEvent(input::InputEvent::PointerDown({270, 200}));
    Frames(60);  // 1 s: release factor 0.7
    // Checked before the release, so a press that never charged this penguin isn't mistaken for a
    // bad throw.
    ASSERT_TRUE(PlayerControl::inst->chargingB);
    in.QueueEvent(input::InputEvent::PointerUp({270, 200}));
    // 2.5 s for the flight and the landing; the penguin must then stand between x = 2.5 and 5.5.
    Frames(150);
    EXPECT_NEAR(blue->transform().position().x, 4.f, 1.5f);
    EXPECT_EQ(blue->GetComponent<Climber>()->currentState, PenguinState::GROUNDED);
}

TEST_F(PenguinTestScene, ALostPenguinStartsTheSceneAgain) {
    GameControl* run = GameControl::inst.get();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isPlaying);
    // The id is copied now because the restart replaces this controller, and `run` must not be
    // used after that. Ids are compared, not addresses, since a new object may reuse the old
    // address.
    uint64_t first = run->instanceId();
    run->GameOver();
    // Two frames are enough for the message; the new scene gets another 2.5 s.
    Frames(2);
    EXPECT_TRUE(Logged("PenguinTest: a penguin was lost; starting again"));
    Frames(150);
    ASSERT_NE(GameControl::inst.get(), nullptr);
    EXPECT_NE(GameControl::inst->instanceId(), first);
    EXPECT_FALSE(GameControl::inst->isGameOver);
}

}  // namespace
