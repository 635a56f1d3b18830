// What the menu shows from the save record: the name, the equipped skin's icon, the two
// balances (fish in txtGem, gems in txtCoin), the best score, and the refreshes.
#include "tests/frontend/menu_lab.h"

#include "services/PlayGamesManager.h"

namespace menu_test {
namespace {

class Shown : public MenuLab {
protected:
    void SetUp() override {
        Boot();
        data->SetName("Pingu");
        data->savedata.fish = 42;
        data->savedata.gem = 7;
        prefs::PlayerPrefs::SetInt("currentChar", 2);
        prefs::PlayerPrefs::SetInt("bestScore", 123);
        OpenMenu([this] {
            // The balance texts start hidden in the scene; the menu shows them.
            cm->txtGem->gameObject()->SetActive(false);
            cm->txtCoin->gameObject()->SetActive(false);
        });
    }
};

TEST_F(Shown, TheFirstFrameShowsTheRecord) {
    EXPECT_EQ(pnm->txtPlayerName->text(), "Pingu");
    ASSERT_NE(pnm->pfpPlayer->sprite(), nullptr);
    EXPECT_EQ(pnm->pfpPlayer->sprite()->name, "icon3");  // entry 2 is skin id 3
    EXPECT_EQ(cm->txtGem->text(), "42");
    EXPECT_EQ(cm->txtCoin->text(), "7");
    EXPECT_EQ(cm->txtScore->text(), "123");
    EXPECT_TRUE(cm->txtGem->gameObject()->activeSelf());
    EXPECT_TRUE(cm->txtCoin->gameObject()->activeSelf());
    EXPECT_EQ(cm->fish, 42);
    EXPECT_EQ(cm->coin, 7);
}

TEST_F(Shown, TheSecondTickFollowsTheFishBalanceAndTheBestScore) {
    data->TambahFish(8);
    prefs::PlayerPrefs::SetInt("bestScore", 150);
    Run(0.5f);
    EXPECT_EQ(cm->txtGem->text(), "42");
    EXPECT_EQ(cm->txtScore->text(), "123");
    Run(0.6f);
    EXPECT_EQ(cm->txtGem->text(), "50");
    EXPECT_EQ(cm->txtScore->text(), "150");
    EXPECT_EQ(cm->txtCoin->text(), "7");
}

TEST_F(Shown, ACloudCopyIsShownThroughInitUICurrency) {
    ASSERT_TRUE(data->InitializeSaveData(R"({"namePlayer":"Cloudy","fish":5,"coin":0,"gem":900})"));
    ASSERT_EQ(CanvasManager::instance.get(), cm);
    CanvasManager::instance->InitUICurrency();
    EXPECT_EQ(cm->txtGem->text(), "5");
    EXPECT_EQ(cm->txtCoin->text(), "900");
}

TEST_F(Shown, AnUnknownEquippedSkinShowsTheFirstIcon) {
    prefs::PlayerPrefs::SetInt("currentChar", 40);
    pnm->Start();
    ASSERT_NE(pnm->pfpPlayer->sprite(), nullptr);
    EXPECT_EQ(pnm->pfpPlayer->sprite()->name, "icon1");
}

TEST_F(Shown, TheLeaderboardGetsTheStoredBestScoreUnderItsIdentifier) {
    auto* pg = GameObject::Create("PlayGamesManager")->AddComponent<PlayGamesManager>();
    pg->leaderboardHighScore = "board_1";
    cm->Leaderboard();
    // Offline the game services only say so; the score and the board are the ones asked for.
    EXPECT_TRUE(Logged(engine::LogLevel::Info,
                       "Game services are not available; score 123 for leaderboard board_1 not submitted"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Game services are not available; leaderboard board_1 not shown"));
    EXPECT_TRUE(pg->submittedScores().empty());
}

}  // namespace
}  // namespace menu_test
