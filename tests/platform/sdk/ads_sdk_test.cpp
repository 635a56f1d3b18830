/*
 * Drives the advert service through a live engine: loads, full-screen shows with a countdown
 * overlay, rewards, failures and banners. A worker thread answers loads and raises the advert
 * events, while the test thread shows adverts and steps frames, so tests alternate between waiting
 * for the worker and running a frame. The recorder is filled on one thread and read on the other,
 * hence its lock. Settings are changed before the load or show they should affect. The time scale
 * and the pause callback tell whether a show is holding the game.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/ads.h"
#include "platform/ui/button.h"
#include "platform/ui/click.h"
#include "platform/ui/rect_transform.h"

using namespace engine;
using sdk::AdError;
using sdk::AdFormat;
using sdk::AdService;

namespace {

// What the SDK raised, in order, and on which threads.
struct Recorder {
    // Guards both vectors, since callbacks add from the worker while the test thread reads.
    std::mutex m;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    void Add(std::string e) {
        std::lock_guard<std::mutex> lock(m);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(m);
        return events;
    }
    // True when something was recorded and none of it came from the given thread. An empty record
    // gives false, so a test can't pass just because nothing was raised.
    bool AllOff(std::thread::id main) {
        std::lock_guard<std::mutex> lock(m);
        for (auto t : threads)
            if (t == main) return false;
        return !threads.empty();
    }
};

// Sees what a game component would: the pause raised and the frames with scaled time.
struct PauseProbe : Component {
    // One entry per callback: {true, false} is one complete pause and resume.
    std::vector<bool> pauses;
    void OnApplicationPause(bool p) override { pauses.push_back(p); }
};

// Members are built in declaration order: the engine first, then the scope that makes it current,
// then the service taken from it. Keep that order.
struct AdsFixture : ::testing::Test {
    Engine eng;
    Engine::Scope scope{eng};
    AdService& ads = eng.Service<AdService>();
    Recorder rec;
    std::thread::id mainThread = std::this_thread::get_id();
    PauseProbe* probe = nullptr;

    void SetUp() override {
        // With zero delays a load is answered as soon as the worker reaches it, so WaitIdle is
        // enough and tests need no real waiting.
        ads.UpdateSettings([](sdk::AdsSettings& s) {
            s.initDelayMs = 0;
            for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) s.For(f).loadDelayMs = 0;
        });
        probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
        eng.Step(1.0 / 60);
    }
    // Lets the worker finish, then runs frames (posted work lands at the next frame's start).
    void Settle(int frames = 1, double dt = 1.0 / 60) {
        // The wait comes before each step so that work the worker has posted is picked up by that
        // very frame. The last wait covers whatever the final frame handed to the worker.
        for (int i = 0; i < frames; ++i) {
            ads.WaitIdle();
            eng.Step(dt);
        }
        ads.WaitIdle();
    }
    // Turns the asynchronous load into a plain call. The callback runs on the worker and writes to
    // locals captured by reference, so the wait must come before the return. A failed load gives
    // null, which is why callers assert on the result first.
    template <class T>
    std::shared_ptr<T> Load(const std::string& unit = "unit") {
        std::shared_ptr<T> out;
        std::optional<AdError> err;
        std::mutex m;
        auto cb = [&](std::shared_ptr<T> ad, std::optional<AdError> e) {
            std::lock_guard<std::mutex> lock(m);
            out = ad;
            err = e;
        };
        // Chosen at compile time, so only the load function that matches T is instantiated with a
        // callback taking a T.
        if constexpr (std::is_same_v<T, sdk::RewardedAd>) ads.LoadRewarded(unit, {}, cb);
        else ads.LoadInterstitial(unit, {}, cb);
        ads.WaitIdle();
        return out;
    }
    // Call this before Show, or the first events are missed. Each event becomes one string, such
    // as "paid 12000 USD", so that a whole show can be compared as a list.
    void Watch(sdk::FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened([this] { rec.Add("opened"); });
        ad.OnAdImpressionRecorded([this] { rec.Add("impression"); });
        ad.OnAdPaid([this](sdk::AdValue v) { rec.Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); });
        ad.OnAdFullScreenContentClosed([this] { rec.Add("closed"); });
        ad.OnAdFullScreenContentFailed([this](AdError e) { rec.Add("failed " + e.message); });
    }
};

TEST_F(AdsFixture, InitialisationAnswersReadyOnTheWorkerThread) {
    std::thread::id seen;
    bool ready = false;
    ads.Initialize([&](sdk::InitializationStatus s) {
        seen = std::this_thread::get_id();
        ready = s.ready;
    });
    // The callback writes seen and ready on the worker; they may be read only after this wait.
    ads.WaitIdle();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(ads.initialized());
    EXPECT_NE(seen, mainThread);
}

// One combination of settings with the answers it should give. The length of expected is also the
// number of loads made.
struct LoadCase {
    const char* name;
    double fillRate;
    int failNext;
    const char* unit;
    std::vector<int> expected;  // per load: -1 advert, else the error code
};

TEST_F(AdsFixture, LoadAnswersFollowTheSettings) {
    const std::vector<LoadCase> cases = {
        {"filled", 1.0, 0, "unit", {-1, -1}},
        {"forced network failures first", 1.0, 2, "unit", {AdError::kNetwork, AdError::kNetwork, -1}},
        {"no fill", 0.0, 0, "unit", {AdError::kNoFill, AdError::kNoFill}},
        {"empty unit", 1.0, 0, "", {AdError::kInvalidRequest}},
    };
    for (const LoadCase& c : cases) {
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            // Set afresh for each format, since each has its own settings and forced failures are
            // used up by loads: 2 gives two network errors and then an advert.
            ads.UpdateSettings([&](sdk::AdsSettings& s) {
                s.For(f).fillRate = c.fillRate;
                s.For(f).failNextLoads = c.failNext;
            });
            std::vector<int> got;
            for (size_t i = 0; i < c.expected.size(); ++i) {
                std::thread::id th;
                auto cb = [&](auto ad, std::optional<AdError> e) {
                    th = std::this_thread::get_id();
                    // Folds both callback arguments into one number: an advert alone is -1 and an
                    // error alone is its code. 99 (both) and 98 (neither) mark a malformed answer.
                    got.push_back(ad ? (e ? 99 : -1) : (e ? e->code : 98));
                };
                if (f == AdFormat::Rewarded) ads.LoadRewarded(c.unit, {}, cb);
                else ads.LoadInterstitial(c.unit, {}, cb);
                ads.WaitIdle();
                EXPECT_NE(th, mainThread) << c.name;
            }
            EXPECT_EQ(got, c.expected) << c.name << " " << sdk::AdFormatName(f);
        }
    }
}

TEST_F(AdsFixture, PartialFillIsReproducibleFromItsSeed) {
    // Giving both services the same seed must give the same forty fill decisions. Waiting after
    // each load keeps the answers in request order and finishes the callback before filled is
    // returned.
    auto draws = [](AdService& svc) {
        svc.UpdateSettings([](sdk::AdsSettings& s) {
            s.rewarded.loadDelayMs = 0;
            s.rewarded.fillRate = 0.5;
            s.fillSeed = 77;
        });
        std::vector<bool> filled;
        for (int i = 0; i < 40; ++i) {
            svc.LoadRewarded("unit", {}, [&](auto ad, auto) { filled.push_back(ad != nullptr); });
            svc.WaitIdle();
        }
        return filled;
    };
    std::vector<bool> first = draws(ads);
    Engine other;
    std::vector<bool> second;
    {
        Engine::Scope s(other);
        second = draws(other.Service<AdService>());
    }
    EXPECT_EQ(first, second);
    // Both outcomes have to occur; two runs that were filled throughout would be equal without
    // saying anything about the seed.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

TEST_F(AdsFixture, InterstitialShowPausesTheGameUntilClosedAndRaisesItsEventsInOrder) {
    auto ad = Load<sdk::InterstitialAd>();
    ASSERT_TRUE(ad);
    Watch(*ad);
    // A scale other than the usual 1 shows that closing brings back the earlier value instead of
    // just setting 1.
    Time::setTimeScale(0.5f);
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd());
    ASSERT_TRUE(ads.showing());
    // No frame has run since Show, so the freeze takes effect inside the call itself.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(ads.overlay()->countdownText(), "Close in 3");
    // The close button waits for the countdown.
    EXPECT_FALSE(ads.overlay()->closeButton()->gameObject()->activeInHierarchy());

    // Scaled time must stand still while the countdown runs on real time. After 2.75 s of 3 s,
    // 0.25 s is left, which the text rounds up to 1.
    float scaledBefore = Time::time();
    Settle(11, 0.25);  // 2.75 s of real time
    EXPECT_EQ(Time::time(), scaledBefore);
    EXPECT_EQ(probe->pauses, std::vector<bool>({true}));
    EXPECT_EQ(ads.overlay()->countdownText(), "Close in 1");
    EXPECT_FALSE(ads.overlay()->closeButton()->gameObject()->activeInHierarchy());
    // Two more steps make 3.25 s, past the end of the countdown, and the close button appears.
    Settle(2, 0.25);
    EXPECT_TRUE(ads.overlay()->countdownDone());
    ASSERT_TRUE(ads.overlay()->closeButton()->gameObject()->activeInHierarchy());

    EXPECT_TRUE(ui::Click(ads.overlay()->closeButton()->gameObject()));
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // The time scale is back as soon as the click returns; the resume callback and the closed
    // event are checked after two more frames.
    Settle(2);
    EXPECT_EQ(probe->pauses, std::vector<bool>({true, false}));
    EXPECT_EQ(rec.Events(), std::vector<std::string>({"opened", "impression", "paid 12000 USD", "closed"}));
    EXPECT_TRUE(rec.AllOff(mainThread));
    EXPECT_EQ(ads.shows(AdFormat::Interstitial), 1);
    // Used once: a second show fails and opens nothing.
    ad->Show();
    Settle();
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(rec.Events().back(), "failed The ad has already been shown.");
}

TEST_F(AdsFixture, RewardComesAfterTheCountdownBeforeClosedAndOnlyOnce) {
    auto ad = Load<sdk::RewardedAd>();
    ASSERT_TRUE(ad);
    Watch(*ad);
    ad->Show([this](sdk::Reward) { rec.Add("reward"); });
    EXPECT_EQ(ads.overlay()->countdownText(), "Reward in 5");
    Settle(19, 0.25);  // 4.75 s
    EXPECT_EQ(ads.overlay()->countdownText(), "Reward in 1");
    EXPECT_EQ(ads.rewardsGranted(), 0);
    // Ten more steps bring the total to 7.25 s, well past the 5 s countdown, with the advert still
    // open.
    Settle(10, 0.25);
    EXPECT_EQ(ads.overlay()->countdownText(), "Reward earned");
    ads.overlay()->Close();
    EXPECT_FALSE(ads.showing());
    // The count is read after the close and three more frames, so a second grant by either the
    // countdown or the close would show up as 2.
    Settle(3);
    EXPECT_EQ(ads.rewardsGranted(), 1);
    EXPECT_EQ(rec.Events(), std::vector<std::string>({"opened", "impression", "paid 25000 USD", "reward", "closed"}));
    EXPECT_TRUE(rec.AllOff(mainThread));
}

TEST_F(AdsFixture, ClosingARewardedAdvertEarlyForfeitsTheRewardForGood) {
    auto ad = Load<sdk::RewardedAd>();
    ASSERT_TRUE(ad);
    Watch(*ad);
    ad->Show([this](sdk::Reward) { rec.Add("reward"); });
    // Eight steps are 2 s of the 5 s countdown, so nothing has been earned when the button is
    // clicked.
    Settle(8, 0.25);
    // A rewarded advert may be closed at any time.
    EXPECT_TRUE(ui::Click(ads.overlay()->closeButton()->gameObject()));
    Settle(40, 0.25);  // long past the countdown
    EXPECT_EQ(ads.rewardsGranted(), 0);
    EXPECT_EQ(rec.Events(), std::vector<std::string>({"opened", "impression", "paid 25000 USD", "closed"}));
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(AdsFixture, ShowsThatCannotHappenRaiseFailedAndLeaveTheGameRunning) {
    // The single forced failure is used up by the first show, so broken fails and first opens
    // normally.
    ads.UpdateSettings([](sdk::AdsSettings& s) { s.rewarded.failNextShows = 1; });
    auto broken = Load<sdk::RewardedAd>();
    auto first = Load<sdk::RewardedAd>();
    auto second = Load<sdk::RewardedAd>();
    // Several rewarded adverts can be loaded and held at once; only showing them is exclusive.
    ASSERT_TRUE(broken && first && second);
    Watch(*broken);
    broken->Show(nullptr);
    EXPECT_FALSE(ads.showing());
    // A failed show uses the advert up as well, but must leave the time scale alone.
    EXPECT_FALSE(broken->CanShowAd());
    EXPECT_EQ(Time::timeScale(), 1);

    first->Show(nullptr);
    ASSERT_TRUE(ads.showing());
    // A separate recorder keeps the two reasons apart: broken fails by the setting, second because
    // first holds the screen.
    Recorder other;
    second->OnAdFullScreenContentFailed([&](AdError e) { other.Add(e.message); });
    second->Show(nullptr);
    Settle();
    EXPECT_EQ(rec.Events(), std::vector<std::string>({"failed The ad failed to show."}));
    EXPECT_EQ(other.Events(), std::vector<std::string>({"Another ad is already showing."}));
    // The one pause belongs to first, which is still open; the failed shows add none.
    EXPECT_EQ(probe->pauses, std::vector<bool>({true}));
}

TEST_F(AdsFixture, ADestroyedAdvertNeitherShowsNorRaisesEvents) {
    auto ad = Load<sdk::InterstitialAd>();
    ASSERT_TRUE(ad);
    Watch(*ad);
    ad->Destroy();
    EXPECT_FALSE(ad->CanShowAd());
    // Showing after Destroy does nothing at all: not even the failed event is raised, unlike a
    // second show of a used advert.
    ad->Show();
    Settle();
    EXPECT_FALSE(ads.showing());
    EXPECT_TRUE(rec.Events().empty());
}

TEST_F(AdsFixture, OverlaySurvivesASceneLoadAndItsDestructionResumesTheGame) {
    eng.RegisterScene("Other", [] { GameObject::Create("Thing"); });
    auto ad = Load<sdk::InterstitialAd>();
    ASSERT_TRUE(ad);
    ad->Show();
    // The advert is still up when the scene changes, so its overlay has to outlive the objects of
    // the old scene.
    SceneManager::LoadScene("Other");
    Settle(2);
    ASSERT_TRUE(ads.showing());
    // This goes round the overlay's Close, so its teardown alone must restore the time scale;
    // otherwise the game would stay frozen at 0.
    engine::Destroy(ads.overlay()->gameObject());
    Settle();
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(AdsFixture, AtMostOneBannerShowsAndDestroyRemovesIt) {
    Recorder events;
    auto first = std::make_unique<sdk::BannerView>("banner", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    first->OnBannerAdLoaded([&] { events.Add("loaded"); });
    first->OnAdPaid([&](sdk::AdValue v) { events.Add("paid " + std::to_string(v.valueMicros)); });
    first->LoadAd({{"game"}});
    Settle();
    ASSERT_NE(first->view(), nullptr);
    EXPECT_TRUE(first->loaded());
    EXPECT_EQ(ads.banner(), first.get());
    EXPECT_EQ(events.Events(), std::vector<std::string>({"loaded", "paid 2000"}));
    EXPECT_TRUE(events.AllOff(mainThread));
    // The strip lies across the top of the screen, the standard size scaled to its width.
    GameObject* strip = first->view();
    ASSERT_EQ(strip->transform().childCount(), 1);
    // The rectangle to measure belongs to the strip's only child. A yMax of 960 is the top edge of
    // the screen, and 50 units of height scaled by 540 / 320 give 84.375 px.
    render::RectF r = ui::RectTransform::Of(strip->transform().children()[0]->gameObject())->screenRect();
    EXPECT_NEAR(r.yMax(), 960, 0.5);
    EXPECT_NEAR(r.width, 540, 0.5);
    EXPECT_NEAR(r.height, 540 * 50 / 320.0, 0.5);

    auto second = std::make_unique<sdk::BannerView>("banner", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    // Constructing a second banner is enough to replace the first, before anything is loaded into
    // it.
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(ads.banner(), second.get());
    // The old banner counts as destroyed at once, but its view is checked only after a frame has
    // removed the object.
    eng.Step(1.0 / 60);
    EXPECT_EQ(first->view(), nullptr);
    EXPECT_TRUE(GameObject::Find("AdBanner") == nullptr || GameObject::Find("AdBanner") != strip);

    second->LoadAd({});
    Settle();
    ASSERT_NE(second->view(), nullptr);
    second->Destroy();
    eng.Step(1.0 / 60);
    EXPECT_EQ(GameObject::Find("AdBanner"), nullptr);
    EXPECT_EQ(ads.banner(), nullptr);
}

TEST_F(AdsFixture, AFailedBannerLoadShowsNothing) {
    // With a count of 1 the first banner load answers with an error, and no strip may appear for
    // it.
    ads.UpdateSettings([](sdk::AdsSettings& s) { s.banner.failNextLoads = 1; });
    Recorder events;
    sdk::BannerView banner("banner", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    banner.OnBannerAdLoadFailed([&](AdError e) { events.Add("failed " + std::to_string(e.code)); });
    banner.LoadAd({});
    Settle();
    EXPECT_EQ(banner.view(), nullptr);
    EXPECT_FALSE(banner.loaded());
    EXPECT_EQ(events.Events(), std::vector<std::string>({"failed 2"}));
}

}  // namespace
