// The run controller's session loop: the first floes, the seeded generation of every next
// floe, scoring and pickups, the mountains, the wind call and the analytics of the mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/SceneSetting.h"
#include "platform/engine/engine.h"
#include "platform/physics/shape_colliders.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/sdk/analytics.h"
#include "platform/ui/text.h"
#include "services/FirebaseManager.h"
#include "world/Platform.h"
#include "world/TriggerDetector.h"
#include "world/WindControl.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector3;

// A floe template: a root with its Platform and, on reward floes, a pickup as the third child.
void RegisterFloe(Engine& eng, const std::string& name, int pickup = -1, float moveRange = 0) {
    // The arguments are captured by value because the template is built later, after this call has
    // returned. A pickup of -1 means none; otherwise the number is cast straight to the item type,
    // 0 for the fish floes and 1 for the gem floe.
    eng.RegisterTemplate(name, [name, pickup, moveRange] {
        GameObject* root = GameObject::Create(name);
        root->setTag("platform");
        root->AddComponent<Platform>()->moveRange = moveRange;
        // Child order follows creation order, so Head and Looks must come first for the pickup to
        // end up third.
        GameObject::Create("Head", &root->transform());
        GameObject::Create("Looks", &root->transform());
        if (pickup >= 0) {
            GameObject* p = GameObject::Create("Pickup", &root->transform());
            p->AddComponent<TriggerDetector>()->itemType = static_cast<TriggerDetector::ItemType>(pickup);
        }
        return root;
    });
}

// Fixture for a run scene built in code. A test changes playerType, sceneName, replay, distX or
// withWind first and then calls Open or Begin, because the values are read while the scene is
// built; changing them afterwards does not touch the open run. The object pointers are null until
// then.
struct Session : ::testing::Test {
    std::vector<std::string> logs;
    Engine eng;
    Engine::Scope scope{eng};
    GameControl* gc = nullptr;
    WindControl* wind = nullptr;
    GameObject* start = nullptr;
    GameMode::PlayerType playerType = GameMode::PlayerType::single;
    std::string sceneName = "Endless";
    bool replay = true;
    float distX = 2;
    bool withWind = false;  // the wind draws from the shared generator when it starts

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        for (const char* n : {"Floe0", "Floe1", "Floe2"}) RegisterFloe(eng, n);
        RegisterFloe(eng, "Moving0", -1, 2);
        RegisterFloe(eng, "Moving1", -1, 3);
        RegisterFloe(eng, "Drop0");
        RegisterFloe(eng, "FishFloe0", 0);
        RegisterFloe(eng, "GemFloe", 1);
        RegisterFloe(eng, "FishFloe1", 0);
    }

    // Builds the run scene (wakes everything, no frame stepped yet).
    void Open(std::function<void(GameControl&)> configure = {}) {
        // The configure callback is copied into the builder, so it runs again on a reload. It
        // comes last in the builder and can therefore replace the defaults set above it, such as
        // the reward templates.
        eng.RegisterScene(sceneName, [this, configure] {
            // A run scene without a SceneSetting is sent back to the boot scene, so one is present
            // here, disabled.
            GameObject::Create("SceneSetting")->AddComponent<SceneSetting>()->setEnabled(false);
            GameObject::Create("GameMode")->AddComponent<GameMode>()->playerType = playerType;
            GameObject* cam = GameObject::Create("Main Camera");
            cam->setTag("MainCamera");
            cam->AddComponent<render::Camera>()->setOrthographicSize(9.99f);
            cam->transform().setPosition({0, 0, -10});
            start = GameObject::Create("StartPlatform");
            // The start floe's x of -2 anchors the expected positions: the first generated floe
            // stands 4 further on, at 2.
            start->transform().setPosition({-2, -1, 0});
            start->AddComponent<Platform>()->visited = true;
            if (withWind) wind = GameObject::Create("Wind")->AddComponent<WindControl>();
            gc = GameObject::Create("GameControl")->AddComponent<GameControl>();
            for (const char* n : {"Floe0", "Floe1", "Floe2"}) gc->platforms.push_back(eng.GetTemplate(n));
            gc->movingPlatform = {eng.GetTemplate("Moving0"), eng.GetTemplate("Moving1")};
            gc->dropPlatform = {eng.GetTemplate("Drop0")};
            gc->platformsGem = {eng.GetTemplate("FishFloe0"), eng.GetTemplate("GemFloe"), eng.GetTemplate("FishFloe1")};
            gc->lastPlatform = start;
            if (wind) gc->windControl = wind;
            gc->dist_x = distX;
            gc->txtScore = GameObject::Create("Score")->AddComponent<ui::Text>();
            gc->txtFish = GameObject::Create("Fish")->AddComponent<ui::Text>();
            gc->txtGem = GameObject::Create("Gem")->AddComponent<ui::Text>();
            if (configure) configure(*gc);
        });
        // This flag is static and outlives a scene, so it is set before each opening. With true
        // the run is playing after its first frame; with false a single-player run waits.
        GameControl::replaying = replay;
        eng.LoadSceneNow(sceneName);
    }
    // Opens the scene and runs its first frame.
    void Begin(std::function<void(GameControl&)> configure = {}) {
        Open(std::move(configure));
        eng.Step(0.02);
    }

    // A penguin reaching the newest floe: the point, then the next floe. A fish lying on it is
    // picked up as a player would.
    void Reach() {
        // The point comes before the floe, so the generator sees the raised score: the n-th reach
        // draws with score n. Swapping the two calls would move the point at which moving and
        // dropping floes begin.
        gc->GetScore();
        gc->NewPlatform(0, false);
        const std::string& placed = gc->placements().back().name;
        if (placed.rfind("FishFloe", 0) == 0) gc->GetFish();
        if (placed == "GemFloe") gc->GetGem();
    }
    // Passing 2 skips the pair of floes built by the first frame and leaves those placed by later
    // calls.
    std::vector<std::string> Names(size_t from = 0) const {
        std::vector<std::string> out;
        for (size_t i = from; i < gc->placements().size(); ++i) out.push_back(gc->placements()[i].name);
        return out;
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(Session, TheFirstFrameBuildsTwoFloesAheadOfTheStartFloe) {
    Begin();
    ASSERT_EQ(gc->placements().size(), 2u);
    EXPECT_EQ(gc->placements()[0].position, (Vector3{2, -1, 0}));
    // The second opening floe is dist_x past the first, 2 + 2 = 4, which is why the spacing tests
    // start at index 2.
    EXPECT_EQ(gc->placements()[1].position, (Vector3{4, -1, 0}));  // plus dist_x
    for (auto& p : gc->placements()) EXPECT_EQ(p.name.rfind("Floe", 0), 0u) << p.name;
    EXPECT_EQ(gc->lastPlatform->transform().position(), (Vector3{4, -1, 0}));
    EXPECT_EQ(gc->platformUsed.size(), 3u);
    // Two floes are placed but the line is logged once, so the count follows generation calls and
    // not placements.
    EXPECT_EQ(Count("new platform"), 1);
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_FALSE(gc->isGameOver);
    EXPECT_TRUE(prefs::SecurePrefs::GetBool("second_life"));
    EXPECT_EQ(gc->txtScore->text(), "0");
}

TEST_F(Session, EachNextFloeStandsFourPastTheOriginOfTheLastOne) {
    Begin();
    for (int i = 0; i < 30; ++i) Reach();
    const auto& p = gc->placements();
    for (size_t i = 2; i < p.size(); ++i) {
        EXPECT_FLOAT_EQ(p[i].position.x, p[i - 1].position.x + 4) << i;
        EXPECT_FLOAT_EQ(p[i].position.y, -1);
    }
    EXPECT_EQ(gc->score, 30);
    EXPECT_EQ(gc->txtScore->text(), "30");
}

TEST_F(Session, TheNextFloeIsMeasuredFromWhereTheLastWasPlacedNotWhereItGlidedTo) {
    Begin();
    for (int i = 0; i < 40; ++i) {
        Reach();
        // Two touches in one step: the newest copy has not had its first frame yet.
        if (i % 7 == 3) Reach();
        // Pushes the live floe 1.5 to the right, as gliding would. A generator that read the
        // transform would then leave a gap of 5.5 instead of 4.
        gc->lastPlatform->transform().setPosition(gc->lastPlatform->transform().position() + Vector3{1.5f, 0, 0});
    }
    const auto& p = gc->placements();
    for (size_t i = 2; i < p.size(); ++i) EXPECT_FLOAT_EQ(p[i].position.x, p[i - 1].position.x + 4) << i;
}

TEST_F(Session, TheSeededGenerationFollowsItsGoldenSequence) {
    Begin();
    for (int i = 0; i < 40; ++i) Reach();
    // Two opening floes and one for each of the 40 reaches make 42 names. Index i is placed with
    // score i - 1, so index 16 is the first that may be a moving or dropping floe, and Drop0 first
    // turns up at 18. Changing the number or order of draws in either stream, or earlier draws on
    // the shared generator, can change this list.
    std::vector<std::string> golden = {
        "Floe1", "Floe2", "Floe2", "Floe2", "Floe1", "Floe0", "Floe1", "FishFloe0", "Floe0", "Floe1",
        "Floe2", "FishFloe0", "FishFloe0", "Floe2", "Floe2", "Floe2", "Floe2", "Floe1", "Drop0", "GemFloe",
        "Drop0", "Drop0", "Drop0", "Moving1", "Floe1", "FishFloe0", "FishFloe0", "Floe2", "FishFloe0", "GemFloe",
        "FishFloe0", "FishFloe0", "FishFloe0", "Drop0", "Drop0", "Floe0", "GemFloe", "Floe1", "FishFloe0", "Floe1",
        "Drop0", "FishFloe0",
    };
    EXPECT_EQ(Names(), golden);
    EXPECT_EQ(gc->score, 40);
}

// The same draws made by hand from fresh streams: the reward/ordinary choice and the kind from
// the reward stream (seed 123), the ordinary template index from the detail stream (seed 456).
TEST_F(Session, EveryOrdinaryFloeIsTheOneTheSeededStreamsName) {
    Begin();
    for (int i = 0; i < 200; ++i) Reach();
    SeededStream reward(123), detail(456);
    const std::vector<std::vector<std::string>> kinds = {
        {"Floe0", "Floe1", "Floe2"}, {"Moving0", "Moving1"}, {"Drop0"}};
    for (int call = 0; call <= 200; ++call) {
        int scoreAtCall = call;  // the first frame's call at 0, then one point before each call
        std::string expected = "reward";
        // The draws must be made in the controller's order and only when it makes them: one real
        // for reward or ordinary, a second for the kind once the score is above 14, and one index
        // for an ordinary floe. One draw too many or too few puts every later expectation out of
        // step. Call 0 makes its draws for the same reason, although its result is not compared.
        if (reward.real() <= 0.7f) {
            size_t kind = 0;
            if (scoreAtCall > 14) {
                float r = reward.real();
                // A draw of 0.5, for example, is above 0.33 and not above 0.66, so it gives kind
                // 1, the moving floes.
                kind = r <= 0.33f ? 0 : (r <= 0.66f ? 1 : 2);
            }
            const auto& names = kinds[kind];
            // The upper bound has to be exclusive, since the result indexes the list directly:
            // three plain floes allow 0 to 2.
            expected = names[static_cast<size_t>(detail.Int(0, static_cast<int>(names.size())))];
        }
        if (call == 0) continue;  // the first frame's choice is drawn, then set aside
        // The first frame fills placements 0 and 1 with its single call, so call 1 is found at
        // index 2.
        std::string placed = gc->placements()[static_cast<size_t>(call) + 1].name;
        // Gem or fish depends on a threshold from the shared generator, which these two streams
        // cannot predict, so either is accepted.
        if (expected == "reward")
            EXPECT_TRUE(placed == "GemFloe" || placed == "FishFloe0") << call << " " << placed;
        else
            EXPECT_EQ(placed, expected) << call;
    }
}

TEST_F(Session, NoMovingOrDroppingFloeUpToFourteenAndAboutAThirdEachLater) {
    Begin();
    // Fourteen reaches draw with scores 1 to 14, and the other kinds need a score above 14, so
    // this stops exactly at the last plain-only floe.
    for (int i = 0; i < 14; ++i) Reach();
    for (const std::string& n : Names()) {
        EXPECT_NE(n.rfind("Moving", 0), 0u) << n;
        EXPECT_NE(n.rfind("Drop", 0), 0u) << n;
    }
    size_t from = gc->placements().size();
    for (int i = 0; i < 600; ++i) Reach();
    int moving = 0, drop = 0, plain = 0;
    for (const std::string& n : Names(from)) {
        moving += n.rfind("Moving", 0) == 0;
        drop += n.rfind("Drop", 0) == 0;
        // The match must be at position 0, otherwise FishFloe0 would count as plain because it
        // contains Floe.
        plain += n.rfind("Floe", 0) == 0;
    }
    int ordinary = moving + drop + plain;
    // With 600 floes about 420 should be ordinary, give or take 60. Each kind should then be near
    // 140, with a margin of 8 percent of the ordinary floes, about 34.
    EXPECT_NEAR(ordinary, 600 * 0.7, 60);
    for (int k : {moving, drop, plain}) EXPECT_NEAR(k, ordinary / 3.0, ordinary * 0.08);
}

TEST_F(Session, ARewardFloeCarriesAGemAfterThreeOrFourFish) {
    Begin();
    int fishSinceGem = 0;
    int gems = 0;
    for (int i = 0; i < 300; ++i) {
        // Read before the reach, because picking up the gem in the same call sets getFish back to
        // 0 and the count that earned it would be lost.
        int before = gc->getFish;
        Reach();
        const std::string& n = gc->placements().back().name;
        if (n == "GemFloe") {
            EXPECT_GE(before, 3);
            EXPECT_LE(fishSinceGem, 4 + 1);
            EXPECT_EQ(gc->getFish, 0);
            fishSinceGem = 0;
            ++gems;
        } else if (n.rfind("FishFloe", 0) == 0) {
            EXPECT_EQ(n, "FishFloe0");  // the first fish template wins
            EXPECT_LT(before, 4);
            ++fishSinceGem;
        }
    }
    EXPECT_GT(gems, 5);
    EXPECT_EQ(gc->currentGem, gems);
}

TEST_F(Session, AGemRequestWithoutAGemTemplateTakesIndexZero) {
    Begin([this](GameControl& g) { g.platformsGem = {eng.GetTemplate("FishFloe1"), eng.GetTemplate("Floe0")}; });
    gc->platformUsed = gc->platformsGem;
    // Index 0 is both a real match and the fallback: it comes back when no gem is present and even
    // when the list is empty. A caller cannot tell these apart from the result alone.
    EXPECT_EQ(gc->FindPlatform(1), 0);
    EXPECT_EQ(gc->FindPlatform(0), 0);
    gc->platformUsed = {eng.GetTemplate("Floe0"), eng.GetTemplate("GemFloe")};
    EXPECT_EQ(gc->FindPlatform(1), 1);
    EXPECT_EQ(gc->FindPlatform(0), 0);
    gc->platformUsed.clear();
    EXPECT_EQ(gc->FindPlatform(1), 0);
    eng.Step(0.02);  // the looked-at copies are gone and woke nothing
    EXPECT_TRUE(engine::FindObjectsOfType<TriggerDetector>(true).empty());
}

TEST_F(Session, TwoRunsOfTheSceneBuildTheSameOrdinaryFloesAndRewardsInTheSamePlaces) {
    // The first two copies and the gem-or-fish threshold come from the shared generator, which
    // goes on between runs; the rest comes from streams that restart with the scene.
    auto shape = [this] {
        // The opening pair is skipped and gems and fish are folded into one word, which leaves
        // only what the restarting streams decide.
        std::vector<std::string> out = Names(2);
        for (auto& n : out)
            if (n.find("Gem") != std::string::npos || n.find("Fish") != std::string::npos) n = "reward";
        return out;
    };
    Begin();
    for (int i = 0; i < 50; ++i) Reach();
    std::vector<std::string> first = shape();
    // Loading again in the same engine rebuilds the scene and points gc at the new controller,
    // while the shared generator carries on from where the first run left it.
    eng.LoadSceneNow(sceneName);
    eng.Step(0.02);
    for (int i = 0; i < 50; ++i) Reach();
    EXPECT_EQ(shape(), first);
}

TEST_F(Session, PointsAndPickupsCountOnlyWhileTheRunPlays) {
    replay = false;
    Begin();
    EXPECT_FALSE(gc->isPlaying);
    gc->GetScore();
    gc->GetFish();
    gc->GetGem();
    EXPECT_EQ(gc->score, 0);
    EXPECT_EQ(gc->currentFish + gc->currentGem + gc->getFish, 0);
    gc->isPlaying = true;
    // Fish and gems each have a total, fish and cash, beside the run's own counters. In this new
    // engine the totals start at 0, so one pickup makes each 1 and the labels follow.
    gc->GetFish();
    gc->GetGem();
    EXPECT_EQ(gc->fish, 1);
    EXPECT_EQ(gc->cash, 1);
    EXPECT_EQ(gc->txtFish->text(), "1");
    EXPECT_EQ(gc->txtGem->text(), "1");
}

TEST_F(Session, DoubleScoreAndDoublePickups) {
    Begin([](GameControl& g) {
        g.haveDoubleScore = true;
        g.haveDoubleCoin = true;
    });
    gc->GetScore();
    gc->GetFish();
    gc->GetGem();
    EXPECT_EQ(gc->score, 2);
    EXPECT_EQ(gc->currentFish, 2);
    // This counter decides when a gem is due; doubling it would bring the gem after half as many
    // fish floes.
    EXPECT_EQ(gc->getFish, 1);  // one per pickup, doubled or not
    EXPECT_EQ(gc->currentGem, 2);
}

TEST_F(Session, MountainsMoveEveryEightPointsAlsoWhenTheScoreStepsOverTheMark) {
    GameObject *m0 = nullptr, *m1 = nullptr;
    Begin([&](GameControl& g) {
        m0 = GameObject::Create("Mountain0");
        m0->transform().setPosition({0, -3, 5});
        // The two mountains start at different heights so that the check below can tell taking
        // over mountain 0's height from keeping one's own.
        m1 = GameObject::Create("Mountain1");
        m1->transform().setPosition({0, -7, 5});
        g.Mountains = {m0, m1};
    });
    // The step holds the next multiple of 8 above the score: 7 leaves it at 8, 9 moves it to 16,
    // and a jump to 40 passes several marks in one frame and gives 48.
    gc->score = 7;
    eng.Step(0.02);
    EXPECT_EQ(gc->mountainStep, 8);
    gc->score = 9;  // two floes in one frame
    eng.Step(0.02);
    EXPECT_EQ(gc->mountainStep, 16);
    float aheadX = render::Camera::main()->ScreenToWorldPoint({1080, 0, 0}).x;
    bool moved0 = m0->transform().position().x == aheadX, moved1 = m1->transform().position().x == aheadX;
    // Exactly one mountain may have moved; which one is left open, so the test follows whichever
    // stands at the new x.
    EXPECT_TRUE(moved0 != moved1);
    GameObject* moved = moved0 ? m0 : m1;
    EXPECT_EQ(moved->transform().position().y, -3);  // at the height of mountain 0
    EXPECT_EQ(moved->transform().position().z, 0);
    gc->score = 40;
    eng.Step(0.02);
    EXPECT_EQ(gc->mountainStep, 48);
}

TEST_F(Session, WithDoubleScoreTheMountainsStillMoveEveryEightFloes) {
    Begin([](GameControl& g) { g.haveDoubleScore = true; });
    for (int i = 0; i < 8; ++i) {
        gc->GetScore();
        eng.Step(0.02);
    }
    EXPECT_EQ(gc->score, 16);
    // Eight floes give 16 doubled points, yet the step is 16, just as after 8 plain points. A rule
    // that ignored doubling would already have reached 24.
    EXPECT_EQ(gc->mountainStep, 16);
}

TEST_F(Session, TheWindIsAskedForEveryFloeOnceTheScorePassesAHundred) {
    withWind = true;
    Begin();
    // The limit is strict: a floe at score 100 brings no wind call, and at 101 each of the two
    // floes brings one.
    gc->score = 100;
    gc->NewPlatform(0, false);
    EXPECT_EQ(wind->startCalls(), 0);
    gc->score = 101;
    gc->NewPlatform(0, false);
    gc->NewPlatform(0, false);
    EXPECT_EQ(wind->startCalls(), 2);
}

TEST_F(Session, AnAdventureSceneBuildsNoFloes) {
    sceneName = "Adventure2";
    Begin();
    // The scene's name is enough to switch generation off, so even a direct call places nothing
    // and logs nothing.
    gc->NewPlatform(0, false);
    EXPECT_TRUE(gc->placements().empty());
    EXPECT_EQ(Count("new platform"), 0);
}

TEST_F(Session, TheTrialPlaysAtOnceWithPlainFloesFromTheSharedGenerator) {
    playerType = GameMode::PlayerType::trial;
    replay = false;
    Begin();
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_FALSE(gc->isTwoPlayer);
    uint32_t s0 = engine::Random::Shared().state().s0;
    // A copy of the stream before the reaches. Drawing once from the copy and once from the
    // controller's stream gives the same number only if the run took nothing from it in between.
    SeededStream rewardBefore = gc->randomReward;
    for (int i = 0; i < 10; ++i) Reach();
    EXPECT_NE(engine::Random::Shared().state().s0, s0);
    EXPECT_EQ(gc->randomReward.real(), rewardBefore.real());  // the seeded streams are untouched
    for (const std::string& n : Names()) EXPECT_EQ(n.rfind("Floe", 0), 0u) << n;
}

struct ModeCase {
    GameMode::PlayerType type;
    const char* event;
    bool twoPlayer;
};

// Adds the mode parameter to the Session fixture, so each case gets a new engine and a run scene
// built for its player type.
class SessionModes : public Session, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SessionModes, WakingLogsTheModesEventAndSetsTwoPlayer) {
    playerType = GetParam().type;
    // The service object is created before the scene and kept across the load, so it is already
    // there when the controller wakes and reports the mode.
    GameObject* f = GameObject::Create("Firebase");
    engine::DontDestroyOnLoad(f);
    f->AddComponent<FirebaseManager>();
    Begin();
    EXPECT_EQ(gc->isTwoPlayer, GetParam().twoPlayer);
    // The events are looked up after a further quarter of a second, not straight after the first
    // frame, so reporting does not have to be immediate.
    for (int i = 0; i < 5; ++i) eng.Step(0.05);
    bool found = false;
    for (const auto& e : eng.Service<sdk::Analytics>().events()) found = found || e.name == GetParam().event;
    EXPECT_TRUE(found) << GetParam().event;
}

// Local and trial expect the same event name but differ in isTwoPlayer, so the event alone does
// not tell which of them was played.
INSTANTIATE_TEST_SUITE_P(Types, SessionModes,
                         ::testing::Values(ModeCase{GameMode::PlayerType::single, "play_single_classic", false},
                                           ModeCase{GameMode::PlayerType::local, "play_two_classic", true},
                                           ModeCase{GameMode::PlayerType::trial, "play_two_classic", false},
                                           ModeCase{GameMode::PlayerType::multiplayer, "play_multiplayer", true}));

TEST_F(Session, TheMenuSceneOnlyLogsTheMenuView) {
    sceneName = "Menu";
    GameObject* f = GameObject::Create("Firebase");
    engine::DontDestroyOnLoad(f);
    f->AddComponent<FirebaseManager>();
    Begin();
    EXPECT_TRUE(gc->placements().empty());
    for (int i = 0; i < 5; ++i) eng.Step(0.05);
    bool menu = false, play = false;
    for (const auto& e : eng.Service<sdk::Analytics>().events()) {
        menu = menu || e.name == "view_menu";
        // The prefix covers the event names of all four player types, so none of them may appear
        // from the menu.
        play = play || e.name.rfind("play_", 0) == 0;
    }
    EXPECT_TRUE(menu);
    EXPECT_FALSE(play);
}

TEST_F(Session, AScoreTouchOfAFloeInTheRunReachesTheControllerOnce) {
    Begin();
    Platform* newest = gc->lastPlatform->GetComponent<Platform>();
    ASSERT_NE(newest, nullptr);
    GameObject* body = GameObject::Create("B");
    // The body stands far from the floes, so the two direct calls below are the only touches. The
    // second must be ignored: one point and one new floe, at 4 + 4 = 8.
    body->transform().setPosition({100, 100, 0});
    body->setTag("PlayerBody");
    auto* col = body->AddComponent<physics::BoxCollider2D>();
    newest->OnTriggerEnter2D(*col);
    newest->OnTriggerEnter2D(*col);
    EXPECT_EQ(gc->score, 1);
    EXPECT_EQ(gc->placements().size(), 3u);
    EXPECT_FLOAT_EQ(gc->placements().back().position.x, 8);
}

TEST_F(Session, GameOverEndsThePlainRunOnce) {
    GameObject *panel = nullptr, *pause = nullptr;
    Begin([&](GameControl& g) {
        panel = GameObject::Create("GameOver");
        panel->SetActive(false);
        pause = GameObject::Create("Pause");
        g.gameOver = panel;
        g.btnPause = pause;
    });
    gc->GameOver();
    // The second call must change nothing, hence a single log line. The run is no longer playing
    // either, so the late point further down is not counted.
    gc->GameOver();
    EXPECT_EQ(Count("game over!"), 1);
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(gc->isGameOver);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(pause->activeSelf());
    gc->GetScore();
    EXPECT_EQ(gc->score, 0);
}

}  // namespace
