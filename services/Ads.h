// The process-wide advert manager over the advertising SDK: a top banner for the game-over panel,
// interstitials paced by play time and a counter (held back for 10 minutes after online time was
// granted), and rewarded adverts whose reward runs the caller's completion on the main thread.
// It keeps one interstitial and one rewarded advert loaded, retries failed loads from a
// once-per-second tick (scaled time), reports each advert's revenue to analytics with the
// placement that caused it, and stores the online play time that rewarded adverts grant.
//
// Threads: the SDK calls back on its own thread. Those handlers only touch the shared record
// (advert handles, failure flags, placement) and start loads; the reward's completion and every
// notice go to the MainThreadRunned queue, revenue reports to the engine's main-thread posts.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/banner_view.h"
#include "platform/sdk/full_screen_ad.h"

class Ads : public engine::Component {
  public:
    using Clock = std::chrono::system_clock;

    // The published manager (the first one; a later copy destroys itself).
    static engine::Instance<Ads> ads;

    // Advert unit identifiers (settings; read on the first frame).
    std::string adUnitReward = "snowvault-rewarded";
    std::string banner_ad = "snowvault-banner";
    std::string inter_ad = "snowvault-interstitial";

    std::shared_ptr<sdk::BannerView> bannerView;  // the current banner, or none
    int32_t currentCounterReward = 0;             // ticks since the last failed rewarded load
    int32_t currentCounterInter = 0;              // ticks since the last failed interstitial load
    Clock::time_point noAdsTime{};                // the last "nAt" value parsed
    std::string strNoAdsTime;                     // the last "nAt" text read
    // The wall clock for "nAt"; null = the system clock (tests set a fixed one).
    std::function<Clock::time_point()> clock;

    // Shared with the SDK's thread (read under the shared record's lock).
    bool interFailed() const;
    bool rewardFailed() const;
    std::shared_ptr<sdk::InterstitialAd> interstitialAd() const;
    std::shared_ptr<sdk::RewardedAd> rewardedAd() const;
    // Placement of the next rewarded revenue report; "unknown" when none is set.
    std::string currentAdPlacement() const;

    Ads();
    ~Ads() override;

    // Survives scene loads; a second manager destroys itself. Initialises the SDK (which then
    // loads one interstitial and one rewarded advert) and starts the tick.
    void Start() override;
    void OnDestroy() override;

    // Replaces any banner by a new top banner and loads it (keyword "game").
    void RequestBanner();
    // Destroys the banner, if any.
    void RemoveBanner();
    // After a run ends: adds this run scene's play seconds to "TimeAds"; when "adsCounter" is
    // above 0 and "TimeAds" reached 60, resets "TimeAds" and shows an interstitial, else counts
    // the opportunity in "adsCounter"; saves the enciphered store.
    void PrepareInter();
    // Shows the interstitial unless held back (HaveNoAds) or not ready; a show zeroes "adsCounter".
    void ShowInter();
    // True within 10 minutes after the date and time in "nAt" (a future time too); false for none
    // or a text that does not parse (logged).
    bool HaveNoAds();
    // A rewarded advert is loaded and can be shown.
    bool CheckRewardReady() const;
    // Sets the placement of the next rewarded revenue report and logs it.
    void SetAdPlacement(const std::string& placement);
    // Shows the rewarded advert; `onComplete` runs on the main thread after the reward was earned.
    // Not ready: the notice "Ad not ready. Please try again."; closed before the reward: the notice
    // "Please watch the entire ad to continue." (onComplete never runs). A reward that would come
    // after the close is ignored. `onClosed`, when given, runs on the main thread once the advert
    // is over, rewarded or not (also when none could be shown).
    void ShowRewardedAd(std::function<void()> onComplete, std::function<void()> onClosed = {});
    // Sets the online time budget to minutes x 60 seconds ("mpTimeLeft", replaced, not added) and
    // "nAt" to now, which also starts 10 minutes without interstitials; saves.
    void GrantLimitedMultiplayerTime(int minutes);
    // "mpTimeLeft" is above 0.
    bool HaveMP() const;
    // "nAt" = now, "mpTimeLeft" = 600, save.
    void SetNoAds();

    // One second's retry step: a failed rewarded load is retried on the 16th tick after it
    // failed, a failed interstitial load on the 6th. The tick routine runs it every scaled second.
    void TickOnce();
    // Drops the current advert of that kind and requests a new one.
    void LoadInterstitial();
    void LoadRewarded();

    // "nAt" texts: the local date and time as "MM/dd/yyyy HH:mm:ss".
    static std::string LocalDateTimeText(Clock::time_point t);
    // Reads that form, or the ISO 8601 round-trip form ("2026-01-31T12:00:00.0000000+07:00",
    // "...Z", or no zone = local); none for anything else.
    static std::optional<Clock::time_point> ParseDateTime(const std::string& text);

    struct Shared;

  private:
    engine::Routine Tick();
    Clock::time_point Now() const;

    std::shared_ptr<Shared> shared_;
};
