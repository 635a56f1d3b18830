/*
 * Runs the advert manager against the ad SDK's test controls and checks what reaches the overlay,
 * the preferences, the log and the notice box. A test first forces fill rates or failures through
 * `sdkAds`, then calls StartAds, because the first loads are requested there and would miss later
 * settings. After that it moves two clocks by hand: `now` is the wall clock, and Settle or
 * TickOnce advances play time. An advert that opens is played with WatchToTheEnd and closed with
 * CloseAdvert, and the checks follow once enough frames have passed for callbacks to reach the
 * main thread.
 */
#include <atomic>
#include <thread>

#include "tests/services/ads_fixture.h"

using prefs::SecurePrefs;
using sdk::AdFormat;

namespace {

// ------------------------------------------------------------ interstitial pacing

struct PacingStep {
    // Also the message printed when an assertion of this row fails.
    const char* what;
    bool grantFirst;      // GrantLimitedMultiplayerTime(10) just before this run ends
    // An offset from the start, not from the row before. The grant at minute 1 holds adverts back
    // for 10 minutes, so the row at minute 6 falls inside the period and the one at minute 12
    // falls outside.
    int minutesLater;     // wall clock, minutes after the first step
    float runSeconds;     // play seconds of this run scene
    bool shows;
    // The stored total runs on from row to row until something resets it: 30, then 30 + 10 = 40,
    // then 40 + 30 = 70, which is enough to show and goes back to 0.
    float timeAds;        // "TimeAds" afterwards
    int adsCounter;       // "adsCounter" afterwards
};

// The rows depend on each other, since the stored time and counter carry over, so they can't be
// reordered or dropped singly. A show needs both enough play time and a chance counted earlier: 65
// s with the counter at 0 only counts, while 60 s with the counter at 1 shows. Being held back by
// a grant clears the time but leaves the counter.
TEST_F(AdsManagerFixture, PrepareInterPacesInterstitialsByPlayTimeCounterAndGrant) {
    StartAds();
    const Ads::Clock::time_point start = now;
    const std::vector<PacingStep> steps = {
        {"first run end after boot: only counted", false, 0, 30, false, 30, 1},
        {"40 s in all: too little play", false, 0, 10, false, 40, 2},
        {"70 s and a counted chance: shows", false, 0, 30, true, 0, 0},
        {"a grant, then a run end: counted", true, 1, 65, false, 65, 1},
        {"inside the grant's 10 minutes: time reset, held back", false, 6, 5, false, 0, 1},
        {"after the period with 60 s: shows", false, 12, 60, true, 0, 0},
    };
    int shown = 0;
    for (const PacingStep& s : steps) {
        now = start + std::chrono::minutes(s.minutesLater);
        // Must come after `now` is moved, because the grant is stamped with the current wall
        // clock.
        if (s.grantFirst) ads->GrantLimitedMultiplayerTime(10);
        // An advert has to be ready before each run end. Otherwise a row that expects no show
        // would pass merely because nothing was loaded.
        auto before = ads->interstitialAd();
        ASSERT_TRUE(before && before->CanShowAd()) << s.what;
        // Here the field holds the moment the run began, so setting it back makes the run look
        // `runSeconds` long without stepping any frames. The preference of the same name holds the
        // accumulated seconds instead.
        gc->TimeAds = engine::Time::time() - s.runSeconds;
        ads->PrepareInter();
        EXPECT_EQ(sdkAds.showing(), s.shows) << s.what;
        EXPECT_NEAR(SecurePrefs::GetFloat("TimeAds"), s.timeAds, 1e-3) << s.what;
        EXPECT_EQ(SecurePrefs::GetInt("adsCounter"), s.adsCounter) << s.what;
        if (s.shows) {
            ++shown;
            // The advert is finished within its row, so the next row starts with no overlay open.
            WatchToTheEnd();
            CloseAdvert();
            // The next interstitial is loaded as soon as this one closed.
            auto next = ads->interstitialAd();
            ASSERT_TRUE(next && next != before && next->CanShowAd()) << s.what;
        }
    }
    // Counts over the whole sequence, 2 for this table, so a show outside the moments checked
    // above is caught as well.
    EXPECT_EQ(sdkAds.shows(AdFormat::Interstitial), shown);
}

TEST_F(AdsManagerFixture, ADueInterstitialThatIsNotLoadedLeavesTheCounterAndTheRunAlone) {
    // With a fill rate of 0 no interstitial arrives. The 90 s and the counter of 3 set below would
    // otherwise be enough to show one, which leaves the missing advert as the only reason for not
    // showing.
    sdkAds.UpdateSettings([](sdk::AdsSettings& s) { s.interstitial.fillRate = 0; });
    StartAds();
    SecurePrefs::SetInt("adsCounter", 3);
    gc->TimeAds = engine::Time::time() - 90;
    ads->PrepareInter();
    EXPECT_FALSE(sdkAds.showing());
    EXPECT_EQ(SecurePrefs::GetInt("adsCounter"), 3);
    // The 90 s of this run do not turn up in the stored total.
    EXPECT_EQ(SecurePrefs::GetFloat("TimeAds"), 0);
}

// ------------------------------------------------------------ rewarded adverts

enum class Viewer { NotReady, FailsToShow, ClosesEarly, WatchesAll };

// One way a viewer can deal with a rewarded advert, with the outcome expected for it.
struct RewardCase {
    const char* name;
    Viewer viewer;
    std::string notice;  // the notice text afterwards ("" = none shown)
    int completions;
    // False means that reloading is not checked. The not-ready row keeps its fill rate at 0, so no
    // advert could arrive there.
    bool reloads;        // a fresh rewarded advert is loaded afterwards
};

// The fixture is already a test class, so only the parameter interface is added to it.
struct RewardedFlow : AdsManagerFixture, ::testing::WithParamInterface<RewardCase> {};

// All four viewers go through the same script. Only a viewer who watches to the end gets the
// completion; the others get a notice that tells them why not.
TEST_P(RewardedFlow, NoticesCompletionAndReload) {
    const RewardCase& c = GetParam();
    sdkAds.UpdateSettings([&](sdk::AdsSettings& s) {
        // The two failures strike at different points. Without fill, CheckRewardReady is false
        // from the start; with a forced show failure the advert loads, reports ready and fails
        // only when shown.
        if (c.viewer == Viewer::NotReady) s.rewarded.fillRate = 0;
        if (c.viewer == Viewer::FailsToShow) s.rewarded.failNextShows = 1;
    });
    StartAds();
    EXPECT_EQ(ads->CheckRewardReady(), c.viewer != Viewer::NotReady);
    auto first = ads->rewardedAd();

    std::thread::id mainThread = std::this_thread::get_id();
    int completions = 0;
    bool offMain = false;
    ads->ShowRewardedAd([&] {
        ++completions;
        // Accumulated with |= so that one call on a wrong thread still counts if a later call is
        // on the right one.
        offMain |= std::this_thread::get_id() != mainThread;
    });
    // Four steps of 0.25 s play one second of the advert before it is closed. The other two
    // failing viewers take neither branch, as no overlay opens for them.
    if (c.viewer == Viewer::ClosesEarly) {
        Settle(4, 0.25);
        CloseAdvert();
    } else if (c.viewer == Viewer::WatchesAll) {
        WatchToTheEnd();
        CloseAdvert();
    }
    // Long past any countdown: nothing late may arrive.
    Settle(30, 0.25);
    EXPECT_FALSE(sdkAds.showing());
    EXPECT_EQ(NoticeText(), c.notice);
    if (!c.notice.empty()) {
        EXPECT_EQ(noticeTitle->text(), "Notice!");
    }
    EXPECT_EQ(completions, c.completions);
    EXPECT_FALSE(offMain);
    if (c.reloads) {
        auto next = ads->rewardedAd();
        EXPECT_TRUE(next && next != first && ads->CheckRewardReady());
    }
    // Whichever way the advert ended, the game must not be left paused.
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ads, RewardedFlow,
    ::testing::Values(RewardCase{"not_ready", Viewer::NotReady, "Ad not ready. Please try again.", 0, false},
                      RewardCase{"fails_to_show", Viewer::FailsToShow, "Ad failed to load. Please try again.", 0, true},
                      RewardCase{"closed_early", Viewer::ClosesEarly, "Please watch the entire ad to continue.", 0, true},
                      RewardCase{"watched", Viewer::WatchesAll, "", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the order of reward, completion and close: the completion is queued when the reward is
// granted, runs in the next frame while the overlay is still open, and is not run again by the
// close.
TEST_F(AdsManagerFixture, TheRewardReachesTheMainThreadBeforeTheAdvertClosesAndOnlyOnce) {
    StartAds();
    int completions = 0;
    bool overlayWasOpen = false;
    ads->ShowRewardedAd([&] {
        ++completions;
        overlayWasOpen = sdkAds.showing();
    });
    WatchToTheEnd();
    // The SDK's thread has granted the reward; the completion waits for the main thread's drain.
    EXPECT_EQ(completions, 0);
    Settle(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(overlayWasOpen);
    CloseAdvert();
    Settle(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(NoticeText(), "");
}

// ------------------------------------------------------------ retries

struct RetryCase {
    const char* name;
    int failRewarded, failInter;  // forced failures of the first loads
    // Load requests of each kind after tick n (index n - 1).
    std::vector<int> rewardedLoads, interLoads;
};

// Ticks are called by hand, so the retry is tied to a tick number and not to elapsed time. Each
// kind has its own counter, and the second interstitial failure starts a new count of six: 6 + 6 =
// 12.
TEST_F(AdsManagerFixture, TheTickRetriesFailedLoadsOnItsSixteenthAndSixthTick) {
    sdkAds.UpdateSettings([](sdk::AdsSettings& s) {
        s.rewarded.failNextLoads = 1;
        s.interstitial.failNextLoads = 2;
    });
    StartAds();
    EXPECT_TRUE(ads->rewardFailed());
    EXPECT_TRUE(ads->interFailed());
    std::vector<int> rewarded, inter;
    for (int tick = 1; tick <= 18; ++tick) {
        ads->TickOnce();
        // Lets the load just requested succeed or fail before the next tick looks at the result.
        // Without this wait the counts would depend on thread timing.
        sdkAds.WaitIdle();
        rewarded.push_back(sdkAds.loadRequests(AdFormat::Rewarded));
        inter.push_back(sdkAds.loadRequests(AdFormat::Interstitial));
    }
    // Rewarded: one failure, retried on tick 16, then loaded. Interstitial: two failures,
    // retried on ticks 6 and 12, loaded by the second retry.
    EXPECT_EQ(rewarded, std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(inter, std::vector<int>({1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_FALSE(ads->rewardFailed());
    EXPECT_FALSE(ads->interFailed());
    EXPECT_TRUE(ads->CheckRewardReady());
    // Ticks 17 and 18 came after the rewarded advert had loaded and still left its counter at 0,
    // so counting goes on only while a load is failed.
    EXPECT_EQ(ads->currentCounterReward, 0);
    EXPECT_EQ(ads->currentCounterInter, 0);
}

TEST_F(AdsManagerFixture, TheTickCountsScaledSecondsAndStopsWhileTimeStandsStill) {
    sdkAds.UpdateSettings([](sdk::AdsSettings& s) { s.interstitial.failNextLoads = 1; });
    StartAds();
    engine::Time::setTimeScale(0);
    Settle(40, 0.25);  // 10 real seconds
    // The one request is the first load. Ten unscaled seconds would have covered the sixth tick,
    // so a tick that ignored the time scale would show a second request here.
    EXPECT_EQ(sdkAds.loadRequests(AdFormat::Interstitial), 1);
    EXPECT_EQ(ads->currentCounterInter, 0);
    engine::Time::setTimeScale(1);
    float from = engine::Time::time();
    while (sdkAds.loadRequests(AdFormat::Interstitial) == 1 && engine::Time::time() - from < 20) Settle(1, 0.25);
    float waited = engine::Time::time() - from;
    // The sixth one-second tick is due after 6 s, and the loop can see it only in steps of 0.25 s,
    // hence one step of tolerance on either side. If no retry comes, the loop stops at about 20 s
    // and the upper bound fails.
    EXPECT_GE(waited, 5.75f);
    EXPECT_LE(waited, 6.25f);
}

// ------------------------------------------------------------ revenue

TEST_F(AdsManagerFixture, RevenueIsReportedWithThePlacementThatCausedIt) {
    StartAds();
    ads->SetAdPlacement("second_life");
    EXPECT_TRUE(Logged("[Analytics] Ad placement set to: second_life"));
    // The placement is set once but two adverts are shown. The first uses it up and the second is
    // reported as "unknown".
    for (int i = 0; i < 2; ++i) {
        ads->ShowRewardedAd(nullptr);
        WatchToTheEnd();
        CloseAdvert();
    }
    // Shown directly, so the pacing rules of PrepareInter play no part.
    ads->interstitialAd()->Show();
    WatchToTheEnd();
    CloseAdvert();
    Settle(5);
    EXPECT_TRUE(Logged("[Analytics] Rewarded ad revenue: 0.025 USD from second_life"));
    EXPECT_TRUE(Logged("[Analytics] Rewarded ad revenue: 0.025 USD from unknown"));
    EXPECT_TRUE(Logged("[Analytics] Interstitial ad revenue: 0.012 USD"));
    EXPECT_EQ(ads->currentAdPlacement(), "unknown");

    // Keeps format and unit of each impression in the order logged, so the comparison below checks
    // order and number too. For rewarded adverts the unit name carries the placement.
    std::vector<std::pair<std::string, std::string>> impressions;
    for (const sdk::AnalyticsRecord& r : eng.Service<sdk::Analytics>().events()) {
        if (r.name != "ad_impression") continue;
        std::string format, unit;
        for (const auto& p : r.parameters) {
            if (p.name == "ad_format") format = std::get<std::string>(p.value);
            if (p.name == "ad_unit_name") unit = std::get<std::string>(p.value);
        }
        impressions.emplace_back(format, unit);
    }
    EXPECT_EQ(impressions, (std::vector<std::pair<std::string, std::string>>{
                               {"rewarded", "second_life"}, {"rewarded", "unknown"}, {"interstitial", "post_level"}}));
}

// ------------------------------------------------------------ online time and the no-advert period

TEST_F(AdsManagerFixture, GrantingOnlineTimeReplacesTheBudgetAndStartsTheNoAdvertPeriod) {
    StartAds();
    // A grant replaces this budget instead of adding to it: 3 minutes give 180, not 680.
    SecurePrefs::SetFloat("mpTimeLeft", 500);
    EXPECT_TRUE(ads->HaveMP());
    EXPECT_FALSE(ads->HaveNoAds());
    ads->GrantLimitedMultiplayerTime(3);
    EXPECT_TRUE(Logged("Granting limited multiplayer time: 3 minutes (180 seconds)"));
    EXPECT_EQ(SecurePrefs::GetFloat("mpTimeLeft"), 180);
    EXPECT_EQ(SecurePrefs::GetString("nAt"), Ads::LocalDateTimeText(now));

    const Ads::Clock::time_point granted = now;
    // The no-advert period lasts 600 s whatever the grant's length: it is still on at 599 s
    // although only 3 minutes were granted. The end itself is outside the period.
    const std::vector<std::pair<std::chrono::seconds, bool>> table = {
        {std::chrono::seconds(-60), true},  // a grant "in the future" holds adverts back too
        {std::chrono::seconds(0), true},
        {std::chrono::seconds(599), true},
        {std::chrono::seconds(600), false},
        {std::chrono::seconds(3600), false},
    };
    for (const auto& [offset, held] : table) {
        now = granted + offset;
        EXPECT_EQ(ads->HaveNoAds(), held) << offset.count() << " s after the grant";
    }
    SecurePrefs::SetFloat("mpTimeLeft", 0);
    EXPECT_FALSE(ads->HaveMP());
}

TEST_F(AdsManagerFixture, NoAdvertTimesReadBothWrittenFormsAndRefuseOthers) {
    const Ads::Clock::time_point t = Ads::Clock::from_time_t(1769860800);  // 2026-01-31T12:00:00Z
    // The local form carries whole seconds, and `t` lies on one, so the round trip is exact in
    // whatever time zone the test runs.
    EXPECT_EQ(Ads::ParseDateTime(Ads::LocalDateTimeText(t)), t);
    // Offsets are applied and fractions of a second dropped: 19:00 at +07:00 and 07:30 at -04:30
    // are both 12:00 UTC. The refused rows include a missing seconds field, a short offset and
    // trailing text, so a partial match is not enough.
    const std::vector<std::pair<std::string, std::optional<Ads::Clock::time_point>>> table = {
        {"2026-01-31T12:00:00Z", t},
        {"2026-01-31T12:00:00.0000000Z", t},
        {"2026-01-31T19:00:00.1234567+07:00", t},
        {"2026-01-31T07:30:00-04:30", t},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"13/45/2026 10:00:00", std::nullopt},
        {"01/31/2026 12:00", std::nullopt},
        {"2026-01-31T12:00:00+7", std::nullopt},
        {"01/31/2026 12:00:00 trailing", std::nullopt},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(Ads::ParseDateTime(text), expected) << text;

    StartAds();
    // An unreadable time counts as no grant at all, so adverts are not held back. The text is
    // still kept in strNoAdsTime and a warning quotes it.
    SecurePrefs::SetString("nAt", "not a date");
    EXPECT_FALSE(ads->HaveNoAds());
    EXPECT_EQ(ads->strNoAdsTime, "not a date");
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Ads: \"nAt\" does not read as a date and time: not a date"),
              warnings.end());
}

// ------------------------------------------------------------ lifetime and banner

TEST_F(AdsManagerFixture, ASecondManagerDestroysItselfAndTheFirstStaysPublished) {
    StartAds();
    Ads* second = engine::GameObject::Create("Ads (boot again)")->AddComponent<Ads>();
    // The reference turns false once its component is destroyed, which the raw pointer could not
    // tell.
    engine::Ref<Ads> secondRef(second);
    Settle(2);
    EXPECT_EQ(Ads::ads.get(), ads);
    EXPECT_FALSE(secondRef);
    // Only the first manager initialised the SDK and loaded.
    EXPECT_EQ(sdkAds.loadRequests(AdFormat::Rewarded), 1);
    EXPECT_EQ(sdkAds.loadRequests(AdFormat::Interstitial), 1);
}

TEST_F(AdsManagerFixture, TheBannerIsReplacedNotDoubledAndRemovedOnRequest) {
    StartAds();
    ads->RequestBanner();
    // Held on to so that the replaced banner can still be asked whether it was destroyed.
    auto first = ads->bannerView;
    ads->RequestBanner();
    Settle(2);
    EXPECT_TRUE(first->destroyed());
    ASSERT_TRUE(ads->bannerView);
    EXPECT_EQ(sdkAds.banner(), ads->bannerView.get());
    EXPECT_NE(ads->bannerView->view(), nullptr);
    // One load for each RequestBanner call; StartAds itself asks for no banner.
    EXPECT_EQ(sdkAds.loadRequests(AdFormat::Banner), 2);
    ads->RemoveBanner();
    Settle();
    EXPECT_FALSE(ads->bannerView);
    EXPECT_EQ(sdkAds.banner(), nullptr);
    EXPECT_EQ(engine::GameObject::Find("AdBanner"), nullptr);
}

}  // namespace
