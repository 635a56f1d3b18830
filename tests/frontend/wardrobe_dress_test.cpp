// Dressing the two penguins: hats locked by the best endless score, free glasses, browsing bounds,
// per-penguin choices, what is stored on OK and the reset when a penguin is left on a lock.
#include <ostream>

#include "tests/frontend/wardrobe_lab.h"

namespace wardrobe_test {
namespace {

// Drives the wardrobe through its buttons and reads the outcome from the manager's fields, the
// slot sprites, the shown objects and the preferences. A table of rows feeds HatLock, which checks
// one browsed hat against one best score; the remaining tests use the WardrobeLab fixture
// directly. Boot has to come before Open, and Open before any press, because Open loads the scene
// and fills acc and accs. The preferences carry state both ways: Open puts the best score there,
// and a browsed choice is expected there only after BtnChoose.
struct LockCase {
    const char* name;
    int bestScore;
    int hat;            // hat index browsed to on the blue penguin
    bool locked;
    const char* badge;  // the threshold the badge shows when locked
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LockCase. Failures then print the row's name instead of its raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

// WardrobeLab is already a testing::Test, so only WithParamInterface is added to get GetParam.
class HatLock : public WardrobeLab, public ::testing::WithParamInterface<LockCase> {};

// With score 49 and hat 3, three presses put hat3 on the penguin, the badge reads 50 and
// confirming leaves the scene at Clothes. With score 50 the same presses end in Menu with 3
// stored.
TEST_P(HatLock, BadgeAndConfirmFollowTheBestScore) {
    const LockCase& c = GetParam();
    Boot();
    Open(c.bestScore);
    EXPECT_EQ(TextAt("Canvas/Wardrobe/BestScore/TxtHiscore"), std::to_string(c.bestScore));
    // Hat 0 means no press at all, so that row checks the scene just as it opened.
    PressTimes("BtnHatNext", c.hat);
    EXPECT_EQ(acc->curHatB, c.hat);
    // The blue penguin wears what is browsed, locked or not.
    EXPECT_EQ(SpriteName(accs->BlueHatSlot), c.hat == 0 ? "" : "hat" + std::to_string(c.hat));
    EXPECT_EQ(Shown("PriceHat"), c.locked);
    EXPECT_EQ(Shown("BtnChoose"), !c.locked) << "a locked hat hides the confirm button";
    ASSERT_NE(acc->spr.get(), nullptr);
    EXPECT_EQ(acc->spr->sprite(), c.locked ? acc->btbuy : acc->btok);
    if (c.locked) {
        EXPECT_EQ(TextAt("Canvas/Wardrobe/PriceHat/Score"), c.badge);
        // Even called directly, the confirmation does nothing while a lock shows.
        acc->ChooseAccs();
        // Gives a scene change, had one been requested, a frame to take effect before the scene
        // name is read.
        Settle(1);
        EXPECT_EQ(Scene(), "Clothes");
        EXPECT_FALSE(prefs::PlayerPrefs::HasKey("curHatB"));
    } else {
        Press("BtnChoose");
        EXPECT_EQ(Scene(), "Menu");
        // The default of -1 tells a missing key from a stored 0, which the hat zero row depends
        // on.
        EXPECT_EQ(prefs::PlayerPrefs::GetInt("curHatB", -1), c.hat);
    }
}

// The scores sit on the edges of the thresholds: 49 and 50 around 50, 9 just under 10, 199 and 200
// around 200. The lambda turns each name into a test name suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Wardrobe, HatLock,
    ::testing::Values(LockCase{"one_short_of_fifty", 49, 3, true, "50"},
                      LockCase{"exactly_fifty", 50, 3, false, ""},
                      LockCase{"hat_zero_always_free", 0, 0, false, ""},
                      LockCase{"first_hat_at_nine", 9, 1, true, "10"},
                      LockCase{"last_hat_unlocked", 200, 5, false, ""},
                      LockCase{"last_hat_locked", 199, 5, true, "200"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WardrobeLab, GlassesAreNeverLockedAndBrowsingStaysInTheCatalogue) {
    Boot();
    Open(0);
    EXPECT_FALSE(Shown("BtnGlassPrev"));
    EXPECT_FALSE(Shown("BtnHatPrev"));
    EXPECT_TRUE(Shown("BtnGlassNext"));
    // Index 0 means no glasses, so the presses walk through 1 to 4.
    for (int g = 1; g < assets::kGlassesCount; ++g) {
        Press("BtnGlassNext");
        EXPECT_EQ(acc->curGlassB, g);
        EXPECT_EQ(SpriteName(accs->BlueGlassesSlot), "glasses" + std::to_string(g));
        EXPECT_FALSE(Shown("PriceGlass"));
        EXPECT_TRUE(Shown("BtnChoose"));
    }
    EXPECT_FALSE(Shown("BtnGlassNext")) << "the last glasses hide the next button";
    EXPECT_TRUE(Shown("BtnGlassPrev"));
    // Exactly undoes the walk. One press more would fail, since Press needs a shown button and
    // this one is hidden at index 0.
    PressTimes("BtnGlassPrev", assets::kGlassesCount - 1);
    EXPECT_EQ(acc->curGlassB, 0);
    EXPECT_FALSE(Shown("BtnGlassPrev"));
    EXPECT_EQ(SpriteName(accs->BlueGlassesSlot), "");
    // Opening the scene counts once; the eight glasses presses add no further event.
    EXPECT_EQ(EventCount("view_clothes"), 1);
}

TEST_F(WardrobeLab, EachPenguinKeepsItsOwnChoicesAndOkStoresAllFour) {
    Boot();
    // A score of 100 is just enough for hat 4, so neither penguin is left on a lock and switching
    // resets nothing.
    Open(100);
    render::Camera* cam = render::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(Shown("BtnCharPrev"));
    PressTimes("BtnHatNext", 2);
    Press("BtnGlassNext");

    Press("BtnCharNext");
    EXPECT_EQ(acc->curColor, 1);
    // Changing penguin also moves the camera: x is 1 for the red one and -1 for the blue one.
    EXPECT_EQ(cam->transform().position(), engine::Vector3(1, 0, -10));
    EXPECT_FALSE(Shown("BtnCharNext"));
    EXPECT_TRUE(Shown("BtnCharPrev"));
    EXPECT_FALSE(Shown("BtnHatPrev")) << "the red penguin starts on no hat";
    PressTimes("BtnHatNext", 4);
    PressTimes("BtnGlassNext", 3);
    EXPECT_EQ(SpriteName(accs->RedHatSlot), "hat4");
    EXPECT_EQ(SpriteName(accs->RedGlassesSlot), "glasses3");
    // The blue penguin kept its own.
    EXPECT_EQ(SpriteName(accs->BlueHatSlot), "hat2");
    EXPECT_EQ(SpriteName(accs->BlueGlassesSlot), "glasses1");

    Press("BtnCharPrev");
    EXPECT_EQ(cam->transform().position(), engine::Vector3(-1, 0, -10));
    EXPECT_EQ(acc->curHatB, 2);
    EXPECT_TRUE(Shown("BtnHatPrev"));
    // Nothing is stored while browsing.
    for (const char* key : {"curHatB", "curHatR", "curGlassB", "curGlassR"}) EXPECT_FALSE(prefs::PlayerPrefs::HasKey(key));

    Press("BtnChoose");
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curHatB", -1), 2);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curGlassB", -1), 1);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curHatR", -1), 4);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curGlassR", -1), 3);
    // One confirmation sends one event, although it stores four values.
    EXPECT_EQ(EventCount("change_clothes"), 1);
}

TEST_F(WardrobeLab, LeavingAPenguinOnALockedHatResetsItsHatAndGlasses) {
    Boot();
    Open(49);
    // Glasses are put on first to show that the reset takes them too, though they are never locked
    // themselves.
    Press("BtnGlassNext");
    PressTimes("BtnHatNext", 3);
    ASSERT_TRUE(Shown("PriceHat"));
    Press("BtnCharNext");
    EXPECT_EQ(acc->curHatB, 0);
    EXPECT_EQ(acc->curGlassB, 0);
    EXPECT_FALSE(Shown("PriceHat")) << "the red penguin's own hat is free";
    EXPECT_TRUE(Shown("BtnChoose"));

    // The same going back: red left on a locked hat.
    PressTimes("BtnHatNext", 4);
    // Hat 4 needs 100 and the score is 49, so red is on a lock when the next press leaves it.
    Press("BtnGlassNext");
    ASSERT_TRUE(Shown("PriceHat"));
    Press("BtnCharPrev");
    EXPECT_EQ(acc->curHatR, 0);
    EXPECT_EQ(acc->curGlassR, 0);
    Press("BtnChoose");
    // With -1 as default, a 0 here proves that the reset values were really written.
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curHatB", -1), 0);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curGlassB", -1), 0);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curHatR", -1), 0);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("curGlassR", -1), 0);
}

TEST_F(WardrobeLab, OpensOnTheStoredChoices) {
    Boot();
    // The choices must be stored before Open, which loads the scene that reads them. Score 150
    // keeps hat 4 free, so the stored hat meets no lock.
    prefs::PlayerPrefs::SetInt("curHatB", 4);
    prefs::PlayerPrefs::SetInt("curGlassB", 2);
    prefs::PlayerPrefs::SetInt("curHatR", 1);
    prefs::PlayerPrefs::SetInt("curGlassR", 99);  // not in the catalogue
    Open(150);
    EXPECT_EQ(SpriteName(accs->BlueHatSlot), "hat4");
    EXPECT_EQ(SpriteName(accs->BlueGlassesSlot), "glasses2");
    EXPECT_EQ(SpriteName(accs->RedHatSlot), "hat1");
    EXPECT_TRUE(Shown("BtnHatPrev"));
    EXPECT_TRUE(Shown("BtnHatNext"));
    EXPECT_FALSE(Shown("PriceHat"));
    EXPECT_EQ(acc->curGlassR, 0) << "an unknown stored index is read as none";
    Press("BtnCharNext");
    EXPECT_EQ(SpriteName(accs->RedGlassesSlot), "");
    EXPECT_FALSE(Shown("BtnGlassPrev"));
}

}  // namespace
}  // namespace wardrobe_test
