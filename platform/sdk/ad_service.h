// The advertising SDK stand-in of one engine (engine.Service<sdk::AdService>(), or the MobileAds
// calls below). It behaves like a mobile advertising SDK from the game's side:
//   - Initialize answers "ready" on the SDK's own worker thread after settings().initDelayMs;
//   - loads answer an advert or an error on the worker; fill rate, forced failures and delays come
//     from the settings (fill draws use the stand-in's own seeded generator: reproducible);
//   - a full-screen show is an in-game overlay (a drawn house advert, a real-time countdown and a
//     close button). While it shows the game is paused as a phone app in the background would be:
//     the time scale is 0 and the components get OnApplicationPause(true), then (false) and the
//     old time scale back when it closes;
//   - paid events carry settings().<format>.revenueMicros.
// Every event reaches the game on the worker thread; the game posts what it must do to its main
// thread. Settings are read under a lock, so tests may change them between steps.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/ads_types.h"
#include "platform/sdk/ads_worker.h"
#include "platform/sdk/banner_view.h"
#include "platform/sdk/full_screen_ad.h"

namespace sdk {

class AdOverlay;

class AdService {
  public:
    explicit AdService(engine::Engine& engine);
    ~AdService();

    // A copy of the settings in force. Any thread.
    AdsSettings settings() const;
    // Changes the settings under the lock. Any thread.
    void UpdateSettings(const std::function<void(AdsSettings&)>& change);

    void SetRequestConfiguration(const RequestConfiguration& configuration);
    RequestConfiguration requestConfiguration() const;
    // Starts the SDK; `onReady` runs on the worker after initDelayMs. Any thread.
    void Initialize(std::function<void(InitializationStatus)> onReady);
    bool initialized() const;

    // Loads a full-screen advert for `unitId`; the callback runs on the worker with the advert or
    // the error (empty unit: invalid request; forced failure: network; unfilled: no fill). Any thread.
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialAd::LoadCallback callback);
    void LoadRewarded(const std::string& unitId, const AdRequest& request, RewardedAd::LoadCallback callback);

    // The overlay of the full-screen advert showing now, or null. Main thread.
    AdOverlay* overlay() const;
    bool showing() const { return overlay() != nullptr; }
    // The banner alive now, or null. Main thread.
    BannerView* banner() const { return banner_; }

    // Counts since the service started. Any thread.
    int loadRequests(AdFormat format) const;
    int shows(AdFormat format) const;     // shows that opened the overlay
    int rewardsGranted() const;

    // Blocks until the worker has run every queued callback (jobs queued meanwhile too). Call it
    // on the main thread between frames, never from inside a callback or a main-thread drain.
    void WaitIdle() { worker_.WaitIdle(); }

    engine::Engine& engine() { return engine_; }
    AdsWorker& worker() { return worker_; }

    // ---- internal to the stand-in ----
    struct LoadDecision {
        bool filled = false;
        std::optional<AdError> error;
        double delayMs = 0;
        uint64_t id = 0;
    };
    // Counts the request and decides its answer from the settings. Any thread.
    LoadDecision DecideLoad(AdFormat format, const std::string& unitId);
    // Consumes one forced show failure of the format, if any.
    bool TakeShowFailure(AdFormat format);
    // Main thread: open the overlay for `ad`; the reward handler is for rewarded adverts.
    void BeginShow(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward);
    // Main thread, from the overlay: the countdown ran out (rewarded: grant the reward once).
    void CountdownFinished(AdOverlay& overlay);
    // Main thread, from the overlay: it closed (or was destroyed); resume the game, raise closed.
    void EndShow(AdOverlay& overlay);
    // Main thread, from BannerView.
    void BannerMade(BannerView* banner);
    void BannerGone(BannerView* banner);

  private:
    struct Show;

    engine::Engine& engine_;
    mutable std::mutex mutex_;
    AdsSettings settings_;
    RequestConfiguration requestConfig_;
    engine::RandomGenerator fill_;
    bool initialized_ = false;
    uint64_t nextId_ = 0;
    int loads_[3] = {0, 0, 0};
    int shows_[3] = {0, 0, 0};
    int rewards_ = 0;
    std::shared_ptr<Show> show_;         // main thread
    BannerView* banner_ = nullptr;       // main thread
    AdsWorker worker_;                   // last: joined first, while the rest is alive
};

// The SDK's process-level calls, on the current engine's service. Main thread.
namespace MobileAds {
void SetRequestConfiguration(const RequestConfiguration& configuration);
void Initialize(std::function<void(InitializationStatus)> onReady);
}  // namespace MobileAds

}  // namespace sdk
