// Full-screen adverts of the SDK stand-in: an interstitial or a rewarded advert, got from a load
// and used for one show. Every event handler runs on the SDK's worker thread (AdsWorker), never on
// the game's thread: post anything that touches the scene to the main thread.
//
// A loaded advert answers CanShowAd() true until it is shown (or destroyed); from the moment of
// Show it answers false, and only a new load gives a showable advert again. A show raises, in
// order: opened, impression, paid; a rewarded advert raises its reward (at most once, only when
// its countdown ran out) before closed. A show that cannot happen raises failed-to-show instead.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/ads_types.h"

namespace sdk {

class AdService;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unitId_; }
    // Unique among the adverts of one service.
    uint64_t id() const { return id_; }

    // True while loaded, not yet shown and not destroyed. Any thread.
    bool CanShowAd() const;
    // Frees the advert: it can no longer show and raises no more events. Any thread.
    void Destroy();
    bool destroyed() const;

    // Handlers (replace any earlier one; empty clears). Any thread; they run on the worker.
    void OnAdPaid(std::function<void(AdValue)> fn);
    void OnAdFullScreenContentOpened(std::function<void()> fn);
    void OnAdFullScreenContentClosed(std::function<void()> fn);
    void OnAdFullScreenContentFailed(std::function<void(AdError)> fn);
    void OnAdImpressionRecorded(std::function<void()> fn);

  protected:
    FullScreenAd(AdService& service, AdFormat format, std::string unitId, uint64_t id);
    // Main thread: starts the show, or schedules failed-to-show.
    void ShowWith(std::function<void(Reward)> onReward);

  private:
    friend class AdService;
    // Worker thread: raise one event unless destroyed.
    void RaisePaid(const AdValue& v);
    void RaiseOpened();
    void RaiseClosed();
    void RaiseFailed(const AdError& e);
    void RaiseImpression();
    // Marks the advert used; answers whether it could show before.
    bool TakeShow();

    AdService& service_;
    AdFormat format_;
    std::string unitId_;
    uint64_t id_;
    mutable std::mutex mutex_;
    bool canShow_ = true;
    bool destroyed_ = false;
    std::function<void(AdValue)> onPaid_;
    std::function<void()> onOpened_, onClosed_, onImpression_;
    std::function<void(AdError)> onFailed_;
};

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    // Loads an interstitial for `unitId` with the current engine's service; `callback` gets the
    // advert or the error on the worker thread. Main thread (workers: AdService::LoadInterstitial).
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    // Shows the advert over the game. Main thread.
    void Show();

  private:
    friend class AdService;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    // As InterstitialAd::Load, for a rewarded advert.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    // Shows the advert; `onUserEarnedReward` runs on the worker once the countdown ran out,
    // before closed, at most once. Main thread.
    void Show(std::function<void(Reward)> onUserEarnedReward);

  private:
    friend class AdService;
    using FullScreenAd::FullScreenAd;
};

}  // namespace sdk
