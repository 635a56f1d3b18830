/*
 * Boots a small copy of the game's scenes in a simulated engine and checks what SceneSetting does
 * with saved preferences, the frame rate, fades, the VIP panel, reconnecting and the back key. The
 * fixture only registers the scenes; each test loads its entry scene and then moves time forward
 * by hand in steps of 0.02 s, so a fade runs only while a test is stepping. Stored values that the
 * boot should see must be written before the load. The timed tests read the active scene or an
 * alpha on both sides of an expected moment.
 */
#include <gtest/gtest.h>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GoMain.h"
#include "core/SceneSetting.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/stores.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "services/PlayGamesManager.h"

using namespace engine;
using prefs::PlayerPrefs;
using prefs::SecurePrefs;

namespace {

// A boot scene like the game's: SceneSetting with a logo, a fader and a VIP panel.
struct Boot : ::testing::Test {
    std::vector<std::string> logs;
    Engine eng;
    Engine::Scope scope{eng};
    SceneSetting* setting = nullptr;
    void SetUp() override {
        logSink_ = eng.AddLogSink([this](LogLevel, const std::string& m) { logs.push_back(m); });
        // The builder runs when the scene is loaded, not when it is registered, so setting is null
        // until then and points at the newest copy after a reload.
        eng.RegisterScene("_FirstScene", [this] {
            GameObject::Create("es")->AddComponent<ui::EventSystem>();
            GameObject* s = GameObject::Create("SceneSetting");
            setting = s->AddComponent<SceneSetting>();
            GameObject* fader = GameObject::Create("Fader", &s->transform());
            setting->fader = fader->AddComponent<ui::CanvasGroup>();
            GameObject* vip = GameObject::Create("VIP", &s->transform());
            auto* g = vip->AddComponent<ui::CanvasGroup>();
            // The panel starts hidden and lets clicks through, the state it must keep when the
            // offer is refused and return to when it is closed.
            g->setAlpha(0);
            g->setBlocksRaycasts(false);
            setting->vipOffer = g;
            GameObject* logo = GameObject::Create("Logo");
            logo->AddComponent<ui::Image>()->setFillAmount(0);
            setting->logo = logo;
            GameObject::Create("PlayGames")->AddComponent<PlayGamesManager>();
            GameObject::Create("DATA")->AddComponent<DATA>();
        });
        eng.RegisterScene("Menu", [] {
            GameObject::Create("menu-es")->AddComponent<ui::EventSystem>();
            GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu";
        });
        eng.RegisterScene("Shop", [] { GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu"; });
        eng.RegisterScene("Endless", [] { GameObject::Create("GameControl")->AddComponent<GameControl>(); });
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest step before the cast cuts the fraction: 2.3 s gives 115
        // steps even if the product lands just below 115.
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) eng.Step(0.02);
    }
    std::string Scene() { return eng.activeScene()->name(); }
    bool Logged(const std::string& s) { return std::find(logs.begin(), logs.end(), s) != logs.end(); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(Boot, MigrationMovesLegacyCurrenciesOnce) {
    PlayerPrefs::SetInt("availableCash", 5);
    eng.LoadSceneNow("_FirstScene");
    eng.Step(0.02);
    EXPECT_EQ(SecurePrefs::GetInt("availableCash"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("availableCash"));
    EXPECT_TRUE(SecurePrefs::GetBool("DataMigrated"));
    EXPECT_EQ(DATA::instance->GetGem(), 5);  // the import read what the migration wrote
    // A fresh legacy value shows whether a second call does anything: repeating the move would
    // turn the stored 5 into 9 and remove the plain key.
    PlayerPrefs::SetInt("availableCash", 9);
    setting->MigrateSprefs();
    EXPECT_EQ(SecurePrefs::GetInt("availableCash"), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("availableCash"));
}

TEST_F(Boot, FrameRateTargets) {
    eng.LoadSceneNow("_FirstScene");
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // A missing key and 0 both give 30, while 1 and 5 both give 60, so the value acts as a switch
    // and not as a rate. Deleting the key makes the first case really absent, whatever the boot
    // stored.
    struct Case { std::optional<int> fps; int expected; } cases[] = {{std::nullopt, 30}, {0, 30}, {1, 60}, {5, 60}};
    for (auto c : cases) {
        if (c.fps) PlayerPrefs::SetInt("fps_set", *c.fps);
        else PlayerPrefs::DeleteKey("fps_set");
        setting->SetFPSTarget();
        EXPECT_EQ(Application::targetFrameRate(), c.expected);
    }
}

TEST_F(Boot, LogoSequenceFadesIntoTheMenuAfterAboutTwoAndAThirdSeconds) {
    eng.LoadSceneNow("_FirstScene");
    // The checks bracket the switch: after 115 steps the boot scene is still active, after 135 the
    // Menu is, and by 3.3 s the fader is clear again.
    Seconds(2.3);
    EXPECT_EQ(Scene(), "_FirstScene");
    Seconds(0.4);
    EXPECT_EQ(Scene(), "Menu");
    Seconds(0.6);
    EXPECT_FLOAT_EQ(setting->fader->alpha(), 0);
    // The boot scene's event system was replaced; the menu's and none other is active.
    int active = 0;
    for (auto* es : FindObjectsOfType<ui::EventSystem>()) active += es->gameObject()->activeInHierarchy();
    EXPECT_EQ(active, 1);
}

TEST_F(Boot, FadingLoadIntoASceneWithItsOwnEventSystemLeavesOneActive) {
    eng.LoadSceneNow("_FirstScene");
    Seconds(3);
    ASSERT_EQ(Scene(), "Menu");
    // A second event system kept across loads, then a fading load into a scene that has one.
    GameObject* extra = GameObject::Create("kept-es");
    extra->AddComponent<ui::EventSystem>();
    DontDestroyOnLoad(extra);
    // The load fades over time, so a second is stepped before counting. The fresh Menu brings
    // menu-es while kept-es survives the load, and just one of them may end up active.
    setting->LoadSceneHalus("Menu");
    Seconds(1);
    int active = 0;
    for (auto* es : FindObjectsOfType<ui::EventSystem>(true)) active += es->gameObject()->activeInHierarchy();
    EXPECT_EQ(active, 1);
}

TEST_F(Boot, VipOfferNeverShowsAfterAPurchaseAndClosesEitherWay) {
    eng.LoadSceneNow("_FirstScene");
    eng.Step(0.02);
    DATA::instance->savedata.purchase = true;
    setting->ShowVIPOffer();
    // A full second is longer than the 0.6 s in which the offer appears below, so an alpha still
    // at 0 means it was refused and not merely late.
    Seconds(1);
    EXPECT_FLOAT_EQ(setting->vipOffer->alpha(), 0);
    DATA::instance->savedata.purchase = false;
    setting->ShowVIPOffer();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(setting->vipOffer->alpha(), 1);
    EXPECT_TRUE(setting->vipOffer->blocksRaycasts());
    setting->CloseVIPOffer();
    Seconds(0.4);
    EXPECT_FLOAT_EQ(setting->vipOffer->alpha(), 0);
    EXPECT_FALSE(setting->vipOffer->blocksRaycasts());
}

TEST_F(Boot, ReconnectLoaderLeadsBackIntoTheMenuAndTheSecondCopyGoes) {
    eng.LoadSceneNow("_FirstScene");
    Seconds(3);
    ASSERT_EQ(Scene(), "Menu");
    // Reloading the boot scene points setting at the new copy, so the one expected to survive is
    // taken from the static handle before the reconnect.
    SceneSetting* first = SceneSetting::sceneSetting.get();
    first->reconnectLoader();
    Seconds(1.1);
    EXPECT_EQ(Scene(), "_FirstScene");
    Seconds(1.5);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(FindObjectsOfType<SceneSetting>().size(), 1u);
    EXPECT_EQ(SceneSetting::sceneSetting.get(), first);
}

TEST_F(Boot, BackKeyRules) {
    eng.LoadSceneNow("_FirstScene");
    Seconds(3);
    // Press and release get a frame each, so the key is up again before the next call and every
    // call counts as a new press.
    auto pressBack = [&] {
        eng.Service<input::Input>().QueueEvent(input::InputEvent::KeyDown(input::KeyCode::Escape));
        eng.Step(0.02);
        eng.Service<input::Input>().QueueEvent(input::InputEvent::KeyUp(input::KeyCode::Escape));
        eng.Step(0.02);
    };
    SceneManager::LoadScene("Shop");
    eng.Step(0.02);
    pressBack();
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(eng.quitRequested());
    SceneManager::LoadScene("Endless");
    eng.Step(0.02);
    GameObject::Create("GoMain")->AddComponent<GoMain>();
    eng.Step(0.02);  // the run's first frame sets its own flags
    GameControl::inst->isPlaying = true;
    pressBack();
    EXPECT_FALSE(eng.quitRequested());
    GameControl::inst->isPlaying = false;
    GameControl::inst->isGameOver = true;
    pressBack();
    EXPECT_FALSE(eng.quitRequested());
    GameControl::inst->isGameOver = false;
    // Back asks to quit once the run is neither playing nor over; either flag alone was enough to
    // hold it off above.
    pressBack();
    EXPECT_TRUE(eng.quitRequested());
}

TEST_F(Boot, RunSceneOpenedWithoutBootingGoesBackToTheBootScene) {
    eng.LoadSceneNow("Endless");
    // The log line and the redirected flag are there as soon as the load returns, but the scene
    // change itself needs the next step.
    EXPECT_TRUE(Logged("Scene Setting belum diset, kembali ke awal"));
    EXPECT_TRUE(GameControl::inst->redirected());
    eng.Step(0.02);
    EXPECT_EQ(Scene(), "_FirstScene");
}

}  // namespace
