// The end of a run: GameOver by player type, the second-life offer with its countdown, the
// revive, the score save (best scores, online best, leaderboard, credited pickups), replay and
// menu, the screenshot share and house adverts. Adverts come from the SDK stand-in with instant
// loads; its worker is waited for between frames so every run is the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "platform/engine/engine.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network_manager.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/plain_store.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/png.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/sdk/share.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"
#include "services/PlayGamesManager.h"
#include "world/CameraFollowBalance.h"
#include "world/Climber.h"
#include "world/Platform.h"
#include "world/PlayerControl.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using physics::RigidbodyConstraints2D;
using physics::RigidbodyType2D;
using PlayerType = GameMode::PlayerType;
using GameType = GameMode::GameType;

// Builds a scene with a real GameControl, penguins, panels and services around it. A test first
// sets the scene fields, then calls Open, Run and GameOver in that order. Open and its scene
// builder read those fields, so changing them later has no effect until the next Open. The object
// pointers are filled by the builder and are null before it.
struct GameOverFixture : ::testing::Test {
    // Shared with the transport that HostSession creates, and declared before the engine so that
    // it is destroyed after it.
    std::shared_ptr<net::MemoryNetwork> hub = std::make_shared<net::MemoryNetwork>(1);
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    // A reference into the engine's services, so it must stay below the engine and its scope.
    sdk::AdService& sdkAds = eng.Service<sdk::AdService>();
    std::vector<std::string> logs;

    // The scene to open.
    std::string sceneName = "Endless";
    PlayerType playerType = PlayerType::single;
    GameType gameType = GameType::endless;
    double rewardFill = 1;  // 0: no rewarded advert is ever ready
    bool signedIn = false;

    GameControl* gc = nullptr;
    GameObject *red = nullptr, *blue = nullptr, *cam = nullptr;
    GameObject *overPanel = nullptr, *trialPanel = nullptr, *offerPanel = nullptr, *pause = nullptr;
    GameObject* icon = nullptr;
    ui::Text* desc1 = nullptr;
    // Counts calls of the first online-run hook, which Open installs.
    int hookGameOver = 0;

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        // Both floe lists of GameControl use this one template, so the choice between them makes
        // no difference here.
        eng.RegisterTemplate("Floe", [] {
            GameObject* root = GameObject::Create("Floe");
            root->AddComponent<Platform>();
            return root;
        });
        eng.RegisterTemplate("Starter", [] {
            GameObject* root = GameObject::Create("Starter");
            // The floe added by the revive is expected at this same height, -0.5.
            root->transform().setPosition({0, -0.5f, 0});
            return root;
        });
        // Gives GameControl::Menu a scene to load.
        eng.RegisterScene("Menu", [] { GameObject::Create("MenuRoot"); });
    }

    GameObject* Penguin(const std::string& name, Vector3 at) {
        GameObject* p = GameObject::Create(name);
        p->transform().setPosition(at);
        // Without gravity a penguin stays where it was placed, so later position checks can be
        // exact.
        p->AddComponent<physics::Rigidbody2D>()->setGravityScale(0);
        // Only its flags are looked at here; its own steps need the whole penguin.
        p->AddComponent<Climber>()->setEnabled(false);
        return p;
    }

    void Open() {
        // Set before the scene loads, so the Ads component starts with these settings. With no
        // delays an advert is ready once the worker has been drained.
        sdkAds.UpdateSettings([this](sdk::AdsSettings& s) {
            s.initDelayMs = 0;
            for (sdk::AdFormat f : {sdk::AdFormat::Banner, sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded})
                s.For(f).loadDelayMs = 0;
            s.rewarded.fillRate = rewardFill;
        });
        eng.RegisterScene(sceneName, [this] {
            GameObject::Create("SceneSetting")->AddComponent<SceneSetting>()->setEnabled(false);
            auto* mode = GameObject::Create("GameMode")->AddComponent<GameMode>();
            // The mode is filled in while the scene is being built, before any frame runs and
            // before GameControl is created.
            mode->playerType = playerType;
            mode->gameType = gameType;
            GameObject::Create("MainThreadRunned")->AddComponent<MainThreadRunned>();
            GameObject::Create("DATA")->AddComponent<DATA>();
            GameObject::Create("Firebase")->AddComponent<FirebaseManager>();
            GameObject::Create("PlayGames")->AddComponent<PlayGamesManager>();
            GameObject* box = GameObject::Create("Notice");
            box->AddComponent<ui::CanvasGroup>();
            auto* notice = box->AddComponent<Notice>();
            notice->txtTitle = GameObject::Create("Title", &box->transform())->AddComponent<ui::Text>();
            notice->txtDesc = GameObject::Create("Desc", &box->transform())->AddComponent<ui::Text>();
            GameObject::Create("Ads")->AddComponent<Ads>();

            cam = GameObject::Create("Main Camera");
            cam->setTag("MainCamera");
            cam->AddComponent<render::Camera>();
            cam->transform().setPosition({0, 2.5f, -10});
            auto* follow = cam->AddComponent<CameraFollowBalance>();
            // The follow script is locked and switched off, so the camera stays at x 0 until the
            // revive moves it. The revive test also checks that the lock is released.
            follow->isLocked = true;
            follow->setEnabled(false);

            red = Penguin("R", {6, -1.2f, 0});
            blue = Penguin("B", {4, -1.2f, 0});
            GameObject* pcObject = GameObject::Create("PlayerControl");
            // The object is switched off before the component goes on, and the static inst is set
            // by hand below.
            pcObject->SetActive(false);
            auto* pc = pcObject->AddComponent<PlayerControl>();
            pc->r = red;
            pc->b = blue;
            PlayerControl::inst = pc;

            GameObject* start = GameObject::Create("StartPlatform");
            // Marked as visited from the start, as the floe the penguins begin on.
            start->AddComponent<Platform>()->visited = true;
            gc = GameObject::Create("GameControl")->AddComponent<GameControl>();
            gc->platforms = {eng.GetTemplate("Floe")};
            gc->platformsGem = {eng.GetTemplate("Floe")};
            gc->lastPlatform = start;
            gc->platformStarter = eng.GetTemplate("Starter");
            gc->cam = cam;
            overPanel = GameObject::Create("GameOver");
            // Panels start hidden, so finding one active shows which branch of GameOver ran.
            overPanel->SetActive(false);
            trialPanel = GameObject::Create("TrialGameOver");
            trialPanel->SetActive(false);
            offerPanel = GameObject::Create("PanelSecondLife");
            // GameControl is handed only the outer panel, so it reaches the icon and the countdown
            // text through this hierarchy. Keep the names and the nesting.
            GameObject* inner = GameObject::Create("Panel", &offerPanel->transform());
            icon = GameObject::Create("icon", &inner->transform());
            // A size other than 1 shows whether the pulse multiplies the icon's own scale: 2 times
            // 1.1 is 2.2.
            icon->transform().setLocalScale({2, 2, 1});
            desc1 = GameObject::Create("desc1", &inner->transform())->AddComponent<ui::Text>();
            offerPanel->SetActive(false);
            pause = GameObject::Create("Pause");
            gc->gameOver = overPanel;
            gc->trialGameOver = trialPanel;
            gc->panelSecondLife = offerPanel;
            gc->btnPause = pause;
            gc->txtScoreGameover = GameObject::Create("Score")->AddComponent<ui::Text>();
            gc->bestScoreGameover = GameObject::Create("Best")->AddComponent<ui::Text>();
        });
        // Starts as true so the tests can tell what changes it: Menu clears it, a revive leaves it
        // set.
        GameControl::replaying = true;
        // Only the first hook does something; the other two stay empty. Each Open installs the set
        // again.
        GameControl::onlineRun = OnlineRunHooks{[this] { ++hookGameOver; }, {}, {}};
        eng.LoadSceneNow(sceneName);
        // Lets the components run their first frames before the test takes over.
        Settle(3);
        // The stand-in's sign-in (run by the save record's first frame) never succeeds.
        PlayGamesManager::Instance->loginPlaygames = signedIn;
    }
    // Frames of `dt` seconds, with the SDK's worker drained before each.
    void Settle(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) {
            sdkAds.WaitIdle();
            eng.Step(dt);
        }
        // Drained once more after the last frame, so work which that frame handed to the SDK is
        // finished before the test looks.
        sdkAds.WaitIdle();
    }
    // Scaled seconds of play in 0.1 s frames.
    void Play(double seconds) { Settle(static_cast<int>(seconds * 10 + 0.5), 0.1); }
    // Plays the open advert through its countdown in quarter-second frames, closes it, then gives
    // the game two frames to receive the outcome. With no advert open it only steps frames, so
    // callers assert showing() first.
    void WatchToTheEnd() {
        while (sdk::AdOverlay* o = sdkAds.overlay()) {
            if (o->countdownDone()) break;
            Settle(1, 0.25);
        }
        Settle(1);
        // The overlay is asked for again, since the frame in between may have ended it.
        if (sdk::AdOverlay* o = sdkAds.overlay()) o->Close();
        Settle(2);
    }
    // A run of `points` with `fish` and `gems` picked up.
    void Run(int points, int fish = 3, int gems = 2) {
        // Writes the results of a run directly, so nothing has to be played. The default pickups
        // explain the "fish + 3" and "gems + 2" in the tests.
        gc->score = points;
        gc->currentFish = fish;
        gc->currentGem = gems;
    }
    int Fish() { return DATA::instance->GetFish(); }
    int Gems() { return DATA::instance->GetGem(); }
    // Counts whole lines, so a message with extra text around it does not count.
    int Count(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
    physics::Rigidbody2D* Body(GameObject* p) { return p->GetComponent<physics::Rigidbody2D>(); }
    // Starts a host on the in-memory network. Call it after Open and before GameOver, so the run
    // ends inside a session.
    void HostSession() {
        net::NetworkManager* nm = net::NetworkManager::Singleton();
        ASSERT_TRUE(nm->SetTransport(std::make_unique<net::MemoryTransport>(hub, "room")));
        ASSERT_TRUE(nm->StartHost());
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// ------------------------------------------------------------------ best scores

struct BestCase {
    const char* scene;
    // Where the scene stores the score of the latest run, whether or not it was a best.
    const char* lastKey;
    const char* bestKey;  // empty: the scene keeps no best score
    // The best score before the run, and the points of the run itself.
    int stored, run;
    int expectLast, expectBest;
    std::string panelBest;
};

struct BestScores : GameOverFixture, ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScores, KeepTheBestAndShowBothOnThePanel) {
    const BestCase& c = GetParam();
    sceneName = c.scene;
    // With no rewarded advert to offer, GameOver ends the run within the call and the save can be
    // checked at once.
    rewardFill = 0;
    Open();
    // Tests the first character: an empty key means that there is nothing to seed or compare.
    if (*c.bestKey) prefs::PlayerPrefs::SetInt(c.bestKey, c.stored);
    // Read after Open, because DATA exists only once the scene is loaded.
    int fish = Fish(), gems = Gems();
    Run(c.run);
    gc->GameOver();
    Settle(1);
    if (*c.bestKey) {
        EXPECT_EQ(prefs::PlayerPrefs::GetInt(c.lastKey), c.expectLast);
        // With 40 stored, a run of 35 sets the last score to 35 and leaves the best at 40; a run
        // of 52 sets both to 52.
        EXPECT_EQ(prefs::PlayerPrefs::GetInt(c.bestKey), c.expectBest);
        // On disk by the end of the frame: a relaunch shows the same best.
        prefs::PlainStore onDisk(eng.dataDir());
        EXPECT_EQ(onDisk.GetInt(c.lastKey), c.expectLast);
        EXPECT_EQ(onDisk.GetInt(c.bestKey), c.expectBest);
    }
    // The other scene's keys stay untouched.
    for (const char* k : {"lastScore", "bestScore", "lastScore2", "bestScore2"})
        if (std::string(k) != c.lastKey && std::string(k) != c.bestKey) {
            // In the scene with empty keys the condition lets all four names through, so none of
            // them may exist.
            EXPECT_FALSE(prefs::PlayerPrefs::HasKey(k)) << k;
        }
    EXPECT_EQ(gc->txtScoreGameover->text(), std::to_string(c.run));
    // A scene that keeps no best shows the points of the run instead, 17 in the Forest case.
    EXPECT_EQ(gc->bestScoreGameover->text(), c.panelBest);
    EXPECT_EQ(Fish(), fish + 3);
    EXPECT_EQ(Gems(), gems + 2);
}

// Both scenes with a best get a run below and a run above it, the first also a tie, and Forest
// covers the scene without keys.
INSTANTIATE_TEST_SUITE_P(Table, BestScores,
                         ::testing::Values(BestCase{"Endless", "lastScore", "bestScore", 40, 35, 35, 40, "40"},
                                           BestCase{"Endless", "lastScore", "bestScore", 40, 52, 52, 52, "52"},
                                           BestCase{"Endless", "lastScore", "bestScore", 40, 40, 40, 40, "40"},
                                           BestCase{"Windy", "lastScore2", "bestScore2", 40, 35, 35, 40, "40"},
                                           BestCase{"Windy", "lastScore2", "bestScore2", 40, 52, 52, 52, "52"},
                                           BestCase{"Forest", "", "", 0, 17, 0, 0, "17"}));

// ------------------------------------------------------------------ online best

struct OnlineCase {
    // Empty means that the record has no entry for the scene before the run.
    std::optional<int> stored;
    int run;
    int expectStored;
    std::string panelBest;
};

struct OnlineBest : GameOverFixture, ::testing::WithParamInterface<OnlineCase> {};

TEST_P(OnlineBest, KeepsTheBestPerSceneAndEndsTheRunOnce) {
    const OnlineCase& c = GetParam();
    sceneName = "Multiplayer";
    playerType = PlayerType::multiplayer;
    // The score is expected to reach the leaderboard, so the player counts as signed in.
    signedIn = true;
    Open();
    HostSession();
    if (c.stored) DATA::instance->SetScoreMultiplayer("Multiplayer", *c.stored);
    int fish = Fish();
    Run(c.run);
    gc->GameOver();
    gc->GameOver();  // the coordinator's broadcast arriving after the local end
    ScoreMultiplayer* entry = DATA::instance->GetScoreMultiplayer("Multiplayer");
    // Must exist even when nothing was stored before, so the end of the run has to create the
    // entry.
    ASSERT_NE(entry, nullptr);
    // The setter itself replaces any score, so this result needs a comparison before the write: 20
    // stored and a run of 12 keeps 20.
    EXPECT_EQ(entry->score, c.expectStored);
    EXPECT_EQ(gc->bestScoreGameover->text(), c.panelBest);
    EXPECT_EQ(gc->txtScoreGameover->text(), std::to_string(c.run));
    // One line for two calls shows that the second GameOver stopped before doing any of the work
    // again.
    EXPECT_EQ(Count("Masuk Bloggg"), 1);
    EXPECT_EQ(hookGameOver, 1);
    // The leaderboard receives the points of the run, not the best: with 20 stored and a run of 12
    // it gets 12.
    EXPECT_EQ(PlayGamesManager::Instance->submittedScores(), std::vector<int>{c.run});
    EXPECT_EQ(Fish(), fish + 3);
    EXPECT_TRUE(overPanel->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_EQ(sdkAds.shows(sdk::AdFormat::Rewarded), 0);  // no second life online
}

INSTANTIATE_TEST_SUITE_P(Table, OnlineBest,
                         ::testing::Values(OnlineCase{20, 25, 25, "25"}, OnlineCase{20, 12, 20, "20"},
                                           OnlineCase{std::nullopt, 9, 9, "9"}));

// ------------------------------------------------------------------ branches

struct BranchCase {
    const char* name;
    PlayerType player;
    GameType game;
    bool secondLife;  // "second_life" before the game over
    double rewardFill;
    // Whether the second-life panel is expected to open.
    bool offer;
    // An empty text skips the log check, as in the trial case.
    const char* line;  // the branch's log line
};

struct Branches : GameOverFixture, ::testing::WithParamInterface<BranchCase> {};

TEST_P(Branches, EachPlayerTypeEndsItsOwnWay) {
    const BranchCase& c = GetParam();
    playerType = c.player;
    gameType = c.game;
    rewardFill = c.rewardFill;
    Open();
    // Written after Open, so nothing in the scene's start-up can change it before the game over.
    prefs::SecurePrefs::SetBool("second_life", c.secondLife);
    // Below the 30 points of the run, so 30 afterwards means the score was saved and 5 means it
    // was not.
    prefs::PlayerPrefs::SetInt("bestScore", 5);
    int fish = Fish(), gems = Gems();
    Run(30);
    gc->GameOver();
    EXPECT_EQ(Count("game over!"), 1);
    EXPECT_FALSE(gc->isPlaying);
    bool trial = c.player == PlayerType::trial;
    if (*c.line) {
        EXPECT_EQ(Count(c.line), 1) << c.line;
    }
    EXPECT_EQ(trialPanel->activeSelf(), trial);
    EXPECT_EQ(offerPanel->activeSelf(), c.offer);
    EXPECT_EQ(gc->offerOpen(), c.offer);
    // An open offer is the one outcome that leaves the run undecided; a trial counts as ended.
    bool ended = !c.offer;
    EXPECT_EQ(gc->isGameOver, ended);
    EXPECT_EQ(overPanel->activeSelf(), ended && !trial);
    // The pause button goes away only together with the normal game-over panel, so it stays during
    // an offer and after a trial.
    EXPECT_EQ(pause->activeSelf(), c.offer || trial);
    // A trial ends without a save: no fish, no gems and no new best score.
    bool saved = ended && !trial;
    EXPECT_EQ(Fish(), fish + (saved ? 3 : 0));
    EXPECT_EQ(Gems(), gems + (saved ? 2 : 0));
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("bestScore"), saved ? 30 : 5);
    // Reads as (trial or offer) ? unchanged : false. A run that really ends uses up the second
    // life; a trial or a waiting offer leaves the flag as it was.
    bool secondLifeAfter = trial || c.offer ? c.secondLife : false;
    EXPECT_EQ(prefs::SecurePrefs::GetBool("second_life"), secondLifeAfter);
    // Frozen penguins: kinematic and held in height while the run is over or the offer waits.
    for (GameObject* p : {red, blue}) {
        // Compares two truth values: the body must be kinematic in all cases except the trial,
        // where GameOver leaves the penguins alone.
        EXPECT_EQ(Body(p)->bodyType() == RigidbodyType2D::Kinematic, !trial) << p->name();
        EXPECT_EQ(HasFlag(Body(p)->constraints(), RigidbodyConstraints2D::FreezePositionY), !trial) << p->name();
    }
    EXPECT_EQ(gc->isStarted, false);
    // A second call changes nothing.
    gc->GameOver();
    EXPECT_EQ(Count("game over!"), 1);
    EXPECT_EQ(Fish(), fish + (saved ? 3 : 0));
}

// Adventure has the flag set and an advert ready and still gets no offer, so the game type alone
// rules it out. NoAdvert differs from SingleOffer only in the fill rate, which gives it a log line
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, Branches,
    ::testing::Values(BranchCase{"SingleOffer", PlayerType::single, GameType::endless, true, 1, true, "Second life"},
                      BranchCase{"LocalOffer", PlayerType::local, GameType::endless, true, 1, true, "Second life"},
                      BranchCase{"NoAdvert", PlayerType::single, GameType::endless, true, 0, false, "else ads tidak siap"},
                      BranchCase{"Adventure", PlayerType::single, GameType::adventure, true, 1, false,
                                 "second life sudah dipakai"},
                      BranchCase{"Used", PlayerType::local, GameType::endless, false, 1, false, "second life sudah dipakai"},
                      BranchCase{"Trial", PlayerType::trial, GameType::endless, true, 1, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the offer

using Offer = GameOverFixture;

TEST_F(Offer, CountsDownFiveToZeroWhileTheIconPulsesThenEndsTheRun) {
    Open();
    int fish = Fish();
    Run(12);
    gc->GameOver();
    std::vector<std::string> shown;
    std::vector<float> scales;
    for (int second = 0; second <= 5; ++second) {
        // The text changes on whole seconds, so half a second of distance keeps the 0.1 s frames
        // from landing on a change.
        Play(second == 0 ? 0.5 : 1.0);  // sample mid-second: 0.5, 1.5, ... 5.5 s
        shown.push_back(desc1->text());
        scales.push_back(icon->transform().localScale().x);
    }
    // The last sample is taken at 5.5 s, after the timeout, and still reads the text of the panel
    // that is now hidden.
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    // 0.5 s up to 1.1 times, 0.5 s back: at the half seconds it stands at the top.
    EXPECT_NEAR(scales[0], 2.2f, 0.05f);
    // The pulse repeats each second, so 1.5 s finds the same peak as 0.5 s.
    EXPECT_NEAR(scales[1], 2.2f, 0.05f);
    // Now at 6 s, the end of a pulse, with the icon back at its own scale of 2.
    Play(0.5);
    EXPECT_NEAR(icon->transform().localScale().x, 2.0f, 0.05f);
    // The timeout (5 s) ended the run.
    EXPECT_FALSE(gc->offerOpen());
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_TRUE(overPanel->activeSelf());
    EXPECT_FALSE(offerPanel->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_EQ(Fish(), fish + 3);
    // After the timeout the accept button can show no advert.
    gc->GetSecondLife();
    // Gives an advert the frames it would need to appear; otherwise a count of 0 would prove
    // nothing.
    Settle(2);
    EXPECT_EQ(sdkAds.shows(sdk::AdFormat::Rewarded), 0);
}

TEST_F(Offer, DeclineAfterTwoSecondsCreditsOnceAndTheTimeoutDoesNothing) {
    Open();
    int fish = Fish(), gems = Gems();
    Run(20);
    gc->GameOver();
    Play(2);
    gc->GameOver();  // a second hazard hit during the offer
    EXPECT_EQ(Count("game over!"), 1);
    // Declining ends the run at once, without waiting for the rest of the countdown.
    gc->ClosePanelSecond();
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_TRUE(overPanel->activeSelf());
    EXPECT_FALSE(offerPanel->activeSelf());
    EXPECT_EQ(Fish(), fish + 3);
    EXPECT_EQ(Gems(), gems + 2);
    EXPECT_EQ(gc->bestScoreGameover->text(), "20");
    overPanel->SetActive(false);  // the timeout would show it again
    // 2 s before the decline and 4 s now make 6 s, which is past the 5 s timeout.
    Play(4);
    // Closing again and another game over both find the run ended: the panel stays hidden and
    // nothing is credited twice.
    gc->ClosePanelSecond();
    gc->GameOver();
    EXPECT_FALSE(overPanel->activeSelf());
    EXPECT_EQ(Fish(), fish + 3);
    EXPECT_EQ(Gems(), gems + 2);
}

TEST_F(Offer, TheReviveStandsThePenguinsOnANewFloeAndGivesNoSecondOffer) {
    Open();
    // Seeded through PlayerPrefs but checked through SecurePrefs below, so the value set here must
    // carry over to the enciphered side.
    prefs::PlayerPrefs::SetFloat("TimeAds", 12);
    int fish = Fish();
    Run(9);
    gc->GameOver();
    Play(1);
    Climber* climbers[] = {red->GetComponent<Climber>(), blue->GetComponent<Climber>()};
    for (Climber* c : climbers) {
        // Puts every flag in the state of a lost run, so the checks after the revive show that
        // each one was reset.
        c->isAlive = false;  // the drowning loss that ended the run
        c->swimming = true;
        c->jumping = true;
        c->m_Grounded = false;
    }
    gc->GetSecondLife();
    Settle(1);
    // Without an open advert the next call would only step frames, and the failures below would
    // point to the wrong place.
    ASSERT_TRUE(sdkAds.showing());
    WatchToTheEnd();

    EXPECT_TRUE(gc->isUserClickSecondLife);
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_FALSE(gc->isGameOver);
    EXPECT_FALSE(offerPanel->activeSelf());
    EXPECT_EQ(Count("Set position here"), 1);
    // The reward takes 30 off the stored time: 12 - 30 = -18.
    EXPECT_FLOAT_EQ(prefs::SecurePrefs::GetFloat("TimeAds"), -18);
    // Blue stands at the centre of the new floe, x 6, and red 1.5 to its left. Both are placed at
    // y 1, above the floe at -0.5.
    EXPECT_FLOAT_EQ(red->transform().position().x, 4.5f);
    EXPECT_FLOAT_EQ(red->transform().position().y, 1);
    EXPECT_FLOAT_EQ(blue->transform().position().x, 6);
    EXPECT_FLOAT_EQ(blue->transform().position().y, 1);
    GameObject* extra = GameObject::Find("PLATFORMTAMBAHAN");
    ASSERT_NE(extra, nullptr);
    // The height is that of the Starter template.
    EXPECT_EQ(extra->transform().position(), (Vector3{6, -0.5f, 0}));
    auto* follow = cam->GetComponent<CameraFollowBalance>();
    EXPECT_FALSE(follow->isLocked);
    EXPECT_FLOAT_EQ(follow->c, 6);
    // Only x moves to the new floe; the camera keeps its height of 2.5 and its depth of -10.
    EXPECT_EQ(cam->transform().position(), (Vector3{6, 2.5f, -10}));
    // The hold on the height is released right away, while the bodies turn dynamic only after the
    // delay that follows.
    for (GameObject* p : {red, blue}) EXPECT_EQ(Body(p)->constraints(), RigidbodyConstraints2D::FreezeRotation);

    Settle(2, 0.1);  // past the 100 ms of real time
    for (GameObject* p : {red, blue}) {
        EXPECT_EQ(Body(p)->bodyType(), RigidbodyType2D::Dynamic) << p->name();
        EXPECT_FLOAT_EQ(Body(p)->mass(), 10) << p->name();
    }
    for (Climber* c : climbers) {
        EXPECT_TRUE(c->m_Grounded);
        EXPECT_FALSE(c->swimming);
        EXPECT_FALSE(c->jumping);
        EXPECT_TRUE(c->isAlive);
    }
    // The revive uses up the second life, which is why the next loss goes straight to the end.
    EXPECT_FALSE(prefs::SecurePrefs::GetBool("second_life"));
    EXPECT_TRUE(GameControl::replaying.get());
    EXPECT_EQ(Fish(), fish);  // nothing credited yet: the run goes on

    // The first offer's timeout has passed without effect; the next loss shows no offer.
    Play(6);
    EXPECT_FALSE(gc->isGameOver);
    // Only the score changes; the 3 fish from Run are still uncredited and are paid out by this
    // second loss.
    gc->score = 15;
    gc->GameOver();
    EXPECT_EQ(Count("second life sudah dipakai"), 1);
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_TRUE(overPanel->activeSelf());
    EXPECT_FALSE(offerPanel->activeSelf());
    EXPECT_EQ(Fish(), fish + 3);
    gc->GameOver();
    EXPECT_EQ(Fish(), fish + 3);
    // One advert for the whole run, counting both losses.
    EXPECT_EQ(sdkAds.shows(sdk::AdFormat::Rewarded), 1);
}

TEST_F(Offer, ARewardAfterTheRunEndedIsIgnored) {
    Open();
    prefs::PlayerPrefs::SetFloat("TimeAds", 12);
    int fish = Fish();
    Run(9);
    gc->GameOver();
    // Accepted without waiting, so the offer is still open when the advert starts.
    gc->GetSecondLife();
    Settle(1);
    ASSERT_TRUE(sdkAds.showing());
    gc->ClosePanelSecond();  // the run ends while the advert plays
    float timeAds = prefs::SecurePrefs::GetFloat("TimeAds");  // as the interstitial pacing left it
    // The advert still runs to its end, so its reward arrives after the run has been closed.
    WatchToTheEnd();
    EXPECT_EQ(Count("second life reward after the offer closed; ignored"), 1);
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_FALSE(gc->isUserClickSecondLife);
    EXPECT_EQ(GameObject::Find("PLATFORMTAMBAHAN"), nullptr);
    // Still where the scene placed it: an ignored reward must not move the penguins or add a floe.
    EXPECT_EQ(red->transform().position(), (Vector3{6, -1.2f, 0}));
    // The 30 that an accepted reward takes off must not be taken here.
    EXPECT_FLOAT_EQ(prefs::SecurePrefs::GetFloat("TimeAds"), timeAds);
    EXPECT_EQ(Count("Set position here"), 0);
    // Credited once, by ClosePanelSecond; the late reward adds nothing.
    EXPECT_EQ(Fish(), fish + 3);
}

// ------------------------------------------------------------------ leaving and sharing

using Leaving = GameOverFixture;

TEST_F(Leaving, MenuFromTheTrialFallsBackToSinglePlayer) {
    sceneName = "Trial";
    playerType = PlayerType::trial;
    Open();
    gc->GameOver();
    EXPECT_TRUE(trialPanel->activeSelf());
    gc->Menu();
    ASSERT_NE(GameMode::gameMode(), nullptr);
    // Checked before any further frame, so Menu changes the mode within the call and not through
    // the newly loaded scene.
    EXPECT_EQ(GameMode::gameMode()->playerType, PlayerType::single);
    EXPECT_FALSE(GameControl::replaying.get());
    // The scene change needs frames to take effect.
    Settle(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");
}

TEST_F(Leaving, RestartOfflineAndOnline) {
    rewardFill = 0;
    // Both types run in one fixture: Open registers the scene again under the same name and
    // refills the pointers, so gc is a new object in each round.
    for (PlayerType type : {PlayerType::local, PlayerType::multiplayer}) {
        playerType = type;
        Open();
        gc->GameOver();
        gc->Restart();
        bool online = type == PlayerType::multiplayer;
        // The flags differ by mode. Offline, Restart sets isPlaying and leaves isGameOver true;
        // online it clears isGameOver and leaves isPlaying false.
        EXPECT_EQ(gc->isPlaying, !online);
        EXPECT_EQ(gc->isGameOver, !online);
        // Both modes swap the game-over panel back for the pause button.
        EXPECT_FALSE(overPanel->activeSelf());
        EXPECT_TRUE(pause->activeSelf());
    }
}

TEST_F(Leaving, ShareWritesAPngOfTheFrameAndSendsItWithTheTexts) {
    Open();
    gc->Share();
    // The picture is taken from a drawn frame, so the share finishes some frames after the call.
    Settle(3);
    const std::string& path = gc->lastSharePath();
    ASSERT_FALSE(path.empty());
    std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path(), eng.dataDir());
    // The name is a date followed by six digits, and the whole file name has to match.
    EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(R"(\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << file.filename();
    auto image = render::LoadPng(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 540);
    EXPECT_EQ(image->height(), 960);
    // An opaque pixel shows that the picture was written without transparency at that spot.
    EXPECT_EQ(image->GetPixel(10, 10).a, 255);
    auto requests = eng.Service<sdk::ShareSheet>().requests();
    ASSERT_EQ(requests.size(), 1u);
    // The share sheet gets the file as a URI, so the scheme is put in front of the path; the
    // message ends with the link held by GameControl.
    EXPECT_EQ(requests[0], (sdk::ShareRequest{"file://" + path, "Snowvault! " + gc->storeLink,
                                              "Snowvault! on Android", "image/png", ""}));

    // The argument is only the query part; HCAds puts the market scheme and the details path in
    // front of it.
    gc->HCAds("id=com.example.game");
    EXPECT_EQ(eng.Service<sdk::UrlOpener>().opened(), std::vector<std::string>{"market://details?id=com.example.game"});
}

}  // namespace
