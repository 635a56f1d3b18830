// The level select "Adventure": each world opens its levels up to one past the stored level
// (all twelve from a stored 11 on); a locked level shows its lock and does not answer a tap.
#include "tests/world/adventure_fixture.h"

#include "core/GameMode.h"
#include "platform/ui/button.h"
#include "platform/ui/click.h"
#include "scenes/adventure_levels.h"
#include "scenes/register.h"
#include "world/LevelAdventure.h"

namespace adventure_test {
namespace {

// Checks which levels the select screen opens for given stored levels, and what a tap on them
// does. OpenSelect registers the scenes, seeds both worlds' stored levels and loads the screen,
// leaving its component in `select`; Open then walks one group's buttons and counts the open ones.
// The table pairs stored levels with expected counts, while the last test checks the counting rule
// without a scene.
struct SelectCase {
    const char* name;
    int storedNormal, storedLava;
    // Expected counts are the stored level plus one, capped at 12: a stored 5 and 3 open 6 and 4.
    int openNormal, openLava;
};

// The fixture serves both TEST_P and TEST_F; GetParam() may be called only in the former, so
// OpenSelect takes its levels as arguments.
class LevelSelect : public AdventureTest, public ::testing::WithParamInterface<SelectCase> {
protected:
    void OpenSelect(int normal, int lava) {
        scenes::RegisterResources(eng);
        scenes::RegisterAdventureSelect(eng);
        // Empty scenes under the level names give a tap something to load without building real
        // levels.
        for (int i = 1; i <= 12; ++i) {
            eng.RegisterScene(scenes::ForestLevelName(i), [] {});
            eng.RegisterScene(scenes::LavaLevelName(i), [] {});
        }
        BootData();
        data->SetLevelAdventure(normal, TypeAdvanture::Normal);
        data->SetLevelAdventure(lava, TypeAdvanture::Lava);
        eng.LoadSceneNow("Adventure");
        eng.Step(kDt);
        select = LevelAdventure::instance.get();
        ASSERT_NE(select, nullptr);
    }
    // How many levels of the group are open; every open one is a prefix and shows no lock.
    int Open(engine::GameObject* group) {
        int open = 0;
        // Turns false at the first locked level, so the order open, locked, open fails at the
        // third even though the count would be 2.
        bool prefix = true;
        for (engine::Transform* level : group->transform().children()) {
            bool interactable = level->gameObject()->GetComponent<ui::Button>()->interactable();
            bool locked = level->GetChild(1)->gameObject()->activeSelf();
            EXPECT_EQ(level->GetChild(1)->gameObject()->name(), "Lock");
            // Exactly one of the two must hold: the button answers or the lock shows.
            EXPECT_NE(interactable, locked) << level->gameObject()->name();
            if (interactable) {
                EXPECT_TRUE(prefix) << level->gameObject()->name() << " opens after a locked level";
                ++open;
            } else {
                prefix = false;
            }
        }
        return open;
    }
    LevelAdventure* select = nullptr;
};

TEST_P(LevelSelect, OpensTheLevelsTheSaveRecordAllows) {
    const SelectCase& c = GetParam();
    OpenSelect(c.storedNormal, c.storedLava);
    ASSERT_EQ(select->levelGroupNormal->transform().childCount(), 12);
    ASSERT_EQ(select->levelGroupLava->transform().childCount(), 12);
    EXPECT_EQ(Open(select->levelGroupNormal.get()), c.openNormal);
    EXPECT_EQ(Open(select->levelGroupLava.get()), c.openLava);
    // Locking all closes every level again.
    select->SetLockAllNormal();
    select->SetLockAllLava();
    EXPECT_EQ(Open(select->levelGroupNormal.get()), 0);
    EXPECT_EQ(Open(select->levelGroupLava.get()), 0);
}

// "eleven" and "twelve" sit on both sides of the cap, and "beyond" checks that 20 still gives 12.
// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stored, LevelSelect,
                         ::testing::Values(SelectCase{"fresh", 0, 0, 1, 1}, SelectCase{"five", 5, 3, 6, 4},
                                           SelectCase{"eleven", 11, 10, 12, 11}, SelectCase{"twelve", 12, 12, 12, 12},
                                           SelectCase{"beyond", 20, 1, 12, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelect, AnOpenLevelLoadsItsSceneAndALockedOneStaysPut) {
    // A stored 2 opens normal levels 1 to 3, and a stored 0 only lava level 1. Child indices start
    // at 0, so index 1 is the locked lava level 2 and index 2 the last open normal one.
    OpenSelect(2, 0);
    engine::GameObject* lava2 = select->levelGroupLava->transform().GetChild(1)->gameObject();
    EXPECT_FALSE(ui::Click(lava2));
    eng.Step(kDt);
    EXPECT_EQ(ActiveScene(), "Adventure");
    // Cleared first, so that a true value below can only come from the tap.
    GameControl::replaying = false;
    engine::GameObject* forest3 = select->levelGroupNormal->transform().GetChild(2)->gameObject();
    EXPECT_TRUE(ui::Click(forest3));
    EXPECT_TRUE(GameControl::replaying.get());
    ASSERT_NE(GameMode::gameMode(), nullptr);
    EXPECT_EQ(GameMode::gameMode()->gameType, GameMode::GameType::adventure);
    eng.Step(kDt);
    EXPECT_EQ(ActiveScene(), "Adventure3");
}

TEST(LevelSelectRule, OpenCountIsOnePastTheStoredLevelUpToTwelve) {
    EXPECT_EQ(LevelAdventure::OpenCount(0), 1);
    EXPECT_EQ(LevelAdventure::OpenCount(5), 6);
    EXPECT_EQ(LevelAdventure::OpenCount(11), 12);
    EXPECT_EQ(LevelAdventure::OpenCount(12), 12);
}

}  // namespace
}  // namespace adventure_test
