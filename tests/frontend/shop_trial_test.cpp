// The one-run trial of a skin that is not owned: a rewarded advert (SDK stand-in, fill on or
// off), then "trialMode", the trial player type and the scene "Trial"; the run's end puts the
// player type back and leaves the owned skins and the equipped one as they were.
#include <ostream>

#include "core/GameControl.h"
#include "scenes/run_scene.h"
#include "tests/frontend/shop_lab.h"

namespace shop_test {
namespace {

enum class Form { Cards, Stage };

struct TrialCase {
    const char* name;
    Form form;
    bool fill;
    std::string placement;  // reported with the advert's revenue
};
void PrintTo(const TrialCase& c, std::ostream* os) { *os << c.name; }
class Trial : public ShopLab, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(Trial, AfterTheRewardGoesToTheTrialRunOnce) {
    const TrialCase& c = GetParam();
    Boot(true, c.fill);
    Open(0, 0);
    std::string root = c.form == Form::Stage ? "Stage" : "Carousel";
    if (c.form == Form::Stage) {
        ShowStage();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    } else {
        swipe->currentOpt = 3;
        Settle(2);
    }
    ASSERT_TRUE(Shown(root, "BtnTrial"));
    ASSERT_TRUE(ui::Click(Under(root, "BtnTrial")));

    if (!c.fill) {
        // No advert ready: the button does nothing at all.
        Settle(3);
        EXPECT_FALSE(sdkAds().showing());
        EXPECT_EQ(Scene(), "Shop");
        EXPECT_FALSE(NoticeShown());
        EXPECT_FALSE(prefs::PlayerPrefs::HasKey("trialMode"));
        EXPECT_EQ(mode->playerType, PT::single);
        return;
    }
    ASSERT_TRUE(sdkAds().showing());
    EXPECT_EQ(Scene(), "Shop") << "nothing happens before the reward";
    WatchAdvert();
    EXPECT_EQ(Scene(), "Trial");
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("trialMode", -1), 3);
    EXPECT_EQ(mode->playerType, PT::trial);
    EXPECT_TRUE(Logged("[Analytics] Rewarded ad revenue: 0.025 USD from " + c.placement));
    // Trying a skin neither buys nor equips it.
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("currentChar", -1), 0);
    EXPECT_TRUE(StoredFlags().empty());

    // The trial run ends and goes back to the menu: the next run is an ordinary one.
    GameObject* run = GameObject::Create("GameControl");
    run->SetActive(false);
    auto* gc = run->AddComponent<GameControl>();
    GameControl::inst = gc;
    gc->Menu();
    Settle(2);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(mode->playerType, PT::single);
}

INSTANTIATE_TEST_SUITE_P(Shop, Trial,
                         ::testing::Values(TrialCase{"cards", Form::Cards, true, "trial_mode_unlock"},
                                           TrialCase{"stage", Form::Stage, true, "unknown"},
                                           TrialCase{"cards_no_fill", Form::Cards, false, ""},
                                           TrialCase{"stage_no_fill", Form::Stage, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopLab, AnAdvertClosedEarlyStartsNoTrial) {
    Boot(true, true);
    Open(0, 0);
    swipe->currentOpt = 2;
    Settle(2);
    ASSERT_TRUE(ui::Click(Under("Carousel", "BtnTrial")));
    ASSERT_TRUE(sdkAds().showing());
    Settle(2, 0.25);
    sdkAds().overlay()->Close();
    Settle(5);
    EXPECT_EQ(Scene(), "Shop");
    EXPECT_FALSE(prefs::PlayerPrefs::HasKey("trialMode"));
    EXPECT_TRUE(NoticeShows("Notice!", "Please watch the entire ad to continue."));
}

}  // namespace
}  // namespace shop_test

namespace shop_test {
namespace {

// The sheet tag a penguin body's first slot shows ("4", "log").
std::string Wears(const LoadSkin* s) {
    if (!s || s->spriter.empty() || !s->spriter[0] || !s->spriter[0]->sprite()) return "";
    const std::string& n = s->spriter[0]->sprite()->name;
    return n.substr(0, n.find('/'));
}

TEST_F(ShopLab, TheTrialRunDressesTheBluePenguinInTheTriedSkin) {
    Boot(true, true);
    eng.RegisterScene("Trial", [] {
        scenes::BuildRunScene({.name = "Trial", .sky = {0.5f, 0.8f, 0.95f, 1}, .skyTint = {1, 1, 1, 1}});
    });
    Open(0, 0);
    ShowStage();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnTrial")));
    WatchAdvert();
    Settle(5);
    ASSERT_EQ(Scene(), "Trial");
    std::string blue, red;
    for (LoadSkin* s : engine::FindObjectsOfType<LoadSkin>(true)) {
        engine::Transform* parent = s->transform().parent();
        if (!parent) continue;
        if (parent->gameObject()->name() == "B") blue = Wears(s);
        if (parent->gameObject()->name() == "R") red = Wears(s);
    }
    EXPECT_EQ(blue, "4");
    EXPECT_EQ(red, "log");
    EXPECT_TRUE(GameControl::inst->isPlaying) << "the trial run plays at once";
}

}  // namespace
}  // namespace shop_test
