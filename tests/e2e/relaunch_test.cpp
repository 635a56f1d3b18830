// Flows that hand out value, checked as a player meets them: play the flow in one process of the
// built game, end it, start a new one on the same data folder, and look at what it shows and what
// is on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/game.h"
#include "app/loops.h"
#include "core/GameControl.h"
#include "core/SaveData.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/ui/click.h"
#include "services/Ads.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/player_prefs_x.h"
#include "tests/e2e/relaunch.h"

namespace {

using relaunch::kMenuFrame;
using relaunch::ReadAll;

struct Relaunch : ::testing::Test {
    // Boots the game in this process and opens a one-player run from the menu (`mode` is the
    // menu's button); the test then plays it by hand.
    std::unique_ptr<app::Game> StartRun(const char* mode) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.frames = 300;
        o.seed = 3;
        o.script = dir.string() + ".run.txt";
        std::ofstream(o.script) << "214 click PlayButton\n214 click OnePlayerButton\n214 click " << mode << "\n";
        auto game = std::make_unique<app::Game>(o);
        EXPECT_TRUE(game->Start());
        EXPECT_EQ(app::RunHeadless(*game, o), 0);
        std::filesystem::remove(o.script);
        return game;
    }
    std::filesystem::path dir = relaunch::FreshDir("relaunch");
    void TearDown() override { std::filesystem::remove_all(dir); }

    void SeedRecord() { relaunch::SeedRecord(dir, "Tester", 5000, 500); }
    SaveData Record() const {
        auto d = SaveData::FromJson(ReadAll(dir / "fdl"));
        EXPECT_TRUE(d) << ReadAll(dir / "fdl");
        return d.value_or(SaveData{});
    }
    std::vector<bool> Owned() const {
        prefs::PlainStore plain(dir);
        return prefs::PlayerPrefsX::GetBoolArray(plain, "charStatus");
    }
};

}  // namespace

namespace {

// Menu frame 214 opens a screen; its buttons take touches a few frames after it loaded.
TEST_F(Relaunch, ABoughtSkinIsStillOwnedAndIsNotChargedAgain) {
    SeedRecord();
    const std::string toAdelie = "214 click ShopButton\n260 click TabStage\n270 click BtnNext\n";
    auto bought = relaunch::RunGame(dir, 300, toAdelie + "290 click Canvas/Stage/BtnAction\n");
    ASSERT_EQ(bought.rc, 0) << bought.log;
    EXPECT_EQ(bought.Text("Canvas/Stage/TxtPrice"), "");
    EXPECT_EQ(Record().fish, 4800);
    ASSERT_GE(Owned().size(), 2u);
    EXPECT_TRUE(Owned()[1]);

    // The next launch shows it owned; pressing its button equips it and charges nothing.
    auto again = relaunch::RunGame(dir, 320, toAdelie + "290 dump " + (dir / "shop.json").string() +
                                                 "\n300 click Canvas/Stage/BtnAction\n");
    ASSERT_EQ(again.rc, 0) << again.log;
    auto shop = nlohmann::json::parse(ReadAll(dir / "shop.json"));
    relaunch::Run shown;
    shown.dump = shop;
    EXPECT_EQ(shown.Text("Canvas/Stage/NamePlank/Nama"), "Adelie");
    EXPECT_EQ(shown.Text("Canvas/Stage/TxtPrice"), "");
    EXPECT_EQ(shown.Text("Canvas/FishBalance/Text"), "4800");
    EXPECT_EQ(again.Scene(), "Menu");
    EXPECT_EQ(Record().fish, 4800);
    EXPECT_EQ(prefs::PlainStore(dir).GetInt("currentChar"), 1);
}

TEST_F(Relaunch, ThePaidSpinLeftMidSpinKeepsBothChargeAndPrize) {
    SeedRecord();
    // The spin turns for 8 s; the game ends 1 s into it.
    auto left = relaunch::RunGame(dir, 310, "214 click FortuneWheelButton\n250 click SpinButton\n");
    ASSERT_EQ(left.rc, 0) << left.log;
    SaveData d = Record();
    EXPECT_EQ(d.gem, 480);
    std::vector<bool> owned = Owned();
    // The starter is owned whether or not the flags were ever stored (a fish prize stores none).
    int newSkins = owned.size() < 2 ? 0 : static_cast<int>(std::count(owned.begin() + 1, owned.end(), true));
    // The prize is a skin not owned yet (every one but the starter) or, for the starter, fish.
    EXPECT_TRUE((newSkins == 1 && d.fish == 5000) || (newSkins == 0 && d.fish > 5000))
        << "new skins " << newSkins << ", fish " << d.fish;

    auto again = relaunch::RunGame(dir, relaunch::kMenuFrame + 30);
    EXPECT_EQ(again.Text("Canvas/GemBalance/Text"), "480");
    EXPECT_EQ(again.Text("Canvas/FishBalance/Text"), std::to_string(d.fish));
    EXPECT_EQ(Owned(), owned);
}

TEST_F(Relaunch, AnExchangeKeepsBothBalances) {
    SeedRecord();
    auto traded = relaunch::RunGame(
        dir, 310, "214 click ClothesButton\n240 click TabExchange\n250 click Fish-550-50\n280 click BtnYes\n");
    ASSERT_EQ(traded.rc, 0) << traded.log;
    EXPECT_EQ(Record().fish, 5550);
    EXPECT_EQ(Record().gem, 450);
    auto again = relaunch::RunGame(dir, relaunch::kMenuFrame + 30);
    EXPECT_EQ(again.Text("Canvas/FishBalance/Text"), "5550");
    EXPECT_EQ(again.Text("Canvas/GemBalance/Text"), "450");
}

TEST_F(Relaunch, TheVipPurchaseStaysMadeAndItsOfferStaysHidden) {
    SeedRecord();
    auto bought = relaunch::RunGame(dir, 310, "214 click VIPButton\n260 click VIPBuyButton\n280 click StoreBuyButton\n");
    ASSERT_EQ(bought.rc, 0) << bought.log;
    EXPECT_TRUE(bought.Logged("Purchase Complete - Product: 0_vip"));
    EXPECT_TRUE(Record().purchase);
    // Next launch: the menu has no VIP button, and the hidden offer's buy button takes no touch.
    auto again = relaunch::RunGame(dir, 300, "214 click VIPButton\n260 click VIPBuyButton\n");
    EXPECT_TRUE(Record().purchase);
    EXPECT_TRUE(again.Logged("script line 1: no button 'VIPButton' to click")) << again.log;
    EXPECT_NE(again.log.find("'SceneSetting/VIPCanvas/VIPOffer/Box/VIPBuyButton' does not take touches now"),
              std::string::npos)
        << again.log;
    EXPECT_FALSE(again.Logged("store: purchase dialog for 0_vip"));
}

TEST_F(Relaunch, TheBestScoresOfARunAreShownAfterARelaunch) {
    struct Case {
        const char* mode;     // the menu's button
        const char* bestKey;  // where the scene keeps its best
        int score;
    };
    for (const Case& c : {Case{"EndlessButton", "bestScore", 23}, Case{"WindyButton", "bestScore2", 17}}) {
        SCOPED_TRACE(c.mode);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SeedRecord();
        {
            // The run in this process (its loss comes as a hazard's would), the check in the next.
            auto game = StartRun(c.mode);
            engine::Engine& eng = game->engine();
            {
                engine::Engine::Scope scope(eng);
                GameControl* gc = GameControl::inst.get();
                ASSERT_NE(gc, nullptr);
                gc->score = c.score;
                gc->GameOver();
            }
            // Past the second-life offer, if one shows.
            for (int i = 0; i < 420; ++i) eng.Step(1.0 / 60);
            // On disk while the game still runs: a crash now loses nothing.
            EXPECT_EQ(prefs::PlainStore(dir).GetInt(c.bestKey), c.score);
        }
        auto again = relaunch::RunGame(dir, relaunch::kMenuFrame + 30);
        EXPECT_EQ(prefs::PlainStore(dir).GetInt(c.bestKey), c.score);
        if (std::string(c.bestKey) == "bestScore") {
            EXPECT_EQ(again.Text("Canvas/BestScore/ScoreText"), std::to_string(c.score));
        }
    }
}

TEST_F(Relaunch, ARevivedRunKeepsWhatItEarnedAfterTheSecondLife) {
    SeedRecord();
    {
        auto game = StartRun("EndlessButton");
        engine::Engine& eng = game->engine();
        engine::Engine::Scope scope(eng);
        auto& ads = eng.Service<sdk::AdService>();
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                ads.WaitIdle();
                eng.Step(1.0 / 60);
            }
        };
        // The rewarded advert loads in real time, as on a phone: wait until one is ready.
        for (int i = 0; i < 500 && !(Ads::ads && Ads::ads->CheckRewardReady()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            frames(1);
        }
        GameControl* gc = GameControl::inst.get();
        ASSERT_NE(gc, nullptr);
        gc->score = 9;
        gc->currentFish = 4;
        gc->GameOver();
        frames(2);
        ASSERT_TRUE(gc->panelSecondLife && gc->panelSecondLife->activeSelf()) << "no second-life offer";
        ASSERT_TRUE(ui::Click(engine::GameObject::Find("AcceptButton")));
        // Watch the advert to its end, then close it.
        for (int i = 0; i < 2000 && !(ads.overlay() && ads.overlay()->countdownDone()); ++i) frames(1);
        ASSERT_NE(ads.overlay(), nullptr);
        ads.overlay()->Close();
        frames(180);
        ASSERT_TRUE(gc->isPlaying);
        EXPECT_FALSE(gc->isGameOver);
        // The revived run goes on and ends for good.
        gc->score = 31;
        gc->currentFish = 6;
        gc->GameOver();
        frames(2);
        EXPECT_TRUE(gc->isGameOver);
        EXPECT_EQ(prefs::PlainStore(dir).GetInt("bestScore"), 31);
        EXPECT_EQ(Record().fish, 5006);
    }
    auto again = relaunch::RunGame(dir, relaunch::kMenuFrame + 30);
    EXPECT_EQ(again.Text("Canvas/BestScore/ScoreText"), "31");
    EXPECT_EQ(again.Text("Canvas/FishBalance/Text"), "5006");
}

}  // namespace
