/*
 * Decides how advert requests are answered, runs the full-screen show on the main thread and
 * delivers results as worker jobs. A load is decided at once; only its callback waits out the
 * delay. A show lives in show_ from BeginShow, through CountdownFinished if the countdown runs
 * out, to EndShow, and calls from an overlay that is not the current one are ignored. mutex_
 * guards the settings, counters and fill generator, and is released before game callbacks are
 * queued or run; show_ and banner_ have no lock and belong to the main thread.
 */
#include "platform/sdk/ad_service.h"

#include "platform/sdk/ad_overlay.h"

namespace sdk {

namespace {

// The enum value is the slot in loads_ and shows_, so it must stay within 0..2.
int Index(AdFormat f) { return static_cast<int>(f); }

}  // namespace

// The full-screen advert showing now (one at a time).
struct AdService::Show {
    std::shared_ptr<FullScreenAd> ad;
    std::function<void(Reward)> onReward;
    engine::Ref<AdOverlay> overlay;
    float savedTimeScale = 1;
    bool rewarded = false;
};

AdService::AdService(engine::Engine& engine) : engine_(engine), fill_(1) { fill_.InitState(settings_.fillSeed); }

AdService::~AdService() = default;

AdsSettings AdService::settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_;
}

// `change` runs with the mutex held, so it must not call a method that locks it, such as
// settings(): std::mutex is not recursive.
void AdService::UpdateSettings(const std::function<void(AdsSettings&)>& change) {
    if (!change) return;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t seed = settings_.fillSeed;
    change(settings_);
    // Only a different seed restarts the draws; changing the fill rate alone carries on the
    // sequence.
    if (settings_.fillSeed != seed) fill_.InitState(settings_.fillSeed);
}

void AdService::SetRequestConfiguration(const RequestConfiguration& configuration) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestConfig_ = configuration;
}

RequestConfiguration AdService::requestConfiguration() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requestConfig_;
}

void AdService::Initialize(std::function<void(InitializationStatus)> onReady) {
    double delay;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = settings_.initDelayMs;
    }
    worker_.Schedule(delay, [this, onReady = std::move(onReady)] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            initialized_ = true;
        }
        // Runs outside the lock and after the flag is set, so the callback can call initialized()
        // and get true.
        if (onReady) onReady(InitializationStatus{true});
    });
}

bool AdService::initialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

AdService::LoadDecision AdService::DecideLoad(AdFormat format, const std::string& unitId) {
    std::lock_guard<std::mutex> lock(mutex_);
    AdFormatSettings& s = settings_.For(format);
    ++loads_[Index(format)];
    LoadDecision d;
    d.delayMs = s.loadDelayMs;
    d.id = ++nextId_;
    // The first match wins: an empty id does not use up a forced failure, and a forced failure
    // makes no fill draw. The request is already counted in each case.
    if (unitId.empty()) {
        d.error = AdError{AdError::kInvalidRequest, "Invalid request: the ad unit id is empty."};
    } else if (s.failNextLoads > 0) {
        --s.failNextLoads;
        d.error = AdError{AdError::kNetwork, "Network error."};
    } else if (s.fillRate >= 1 || (s.fillRate > 0 && fill_.Range(0, 10000) < static_cast<int>(s.fillRate * 10000))) {
        // A rate of 0.25 fills when the draw is below 2500. Rates of 1 or more, and of 0 or less,
        // are settled without a draw and leave the generator where it was.
        d.filled = true;
    } else {
        d.error = AdError{AdError::kNoFill, "No fill."};
    }
    return d;
}

bool AdService::TakeShowFailure(AdFormat format) {
    std::lock_guard<std::mutex> lock(mutex_);
    int& n = settings_.For(format).failNextShows;
    if (n <= 0) return false;
    --n;
    return true;
}

void AdService::LoadInterstitial(const std::string& unitId, const AdRequest& /*request*/,
                                 InterstitialAd::LoadCallback callback) {
    // Decided now on the calling thread, so later settings changes do not alter an answer still
    // waiting.
    LoadDecision d = DecideLoad(AdFormat::Interstitial, unitId);
    std::shared_ptr<InterstitialAd> ad;
    if (d.filled) ad.reset(new InterstitialAd(*this, AdFormat::Interstitial, unitId, d.id));
    // The callback gets either an advert and no error, or a null advert and the error.
    worker_.Schedule(d.delayMs, [callback = std::move(callback), ad, error = d.error] {
        if (callback) callback(ad, error);
    });
}

void AdService::LoadRewarded(const std::string& unitId, const AdRequest& /*request*/,
                             RewardedAd::LoadCallback callback) {
    LoadDecision d = DecideLoad(AdFormat::Rewarded, unitId);
    std::shared_ptr<RewardedAd> ad;
    if (d.filled) ad.reset(new RewardedAd(*this, AdFormat::Rewarded, unitId, d.id));
    worker_.Schedule(d.delayMs, [callback = std::move(callback), ad, error = d.error] {
        if (callback) callback(ad, error);
    });
}

AdOverlay* AdService::overlay() const { return show_ ? show_->overlay.get() : nullptr; }

int AdService::loadRequests(AdFormat format) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loads_[Index(format)];
}

int AdService::shows(AdFormat format) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shows_[Index(format)];
}

int AdService::rewardsGranted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rewards_;
}

void AdService::BeginShow(const std::shared_ptr<FullScreenAd>& ad, std::function<void(Reward)> onReward) {
    AdFormatSettings s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s = settings_.For(ad->format());
        ++shows_[Index(ad->format())];
    }
    auto show = std::make_shared<Show>();
    show->ad = ad;
    show->onReward = std::move(onReward);
    show_ = show;

    // The phone would put the game in the background: scaled time stops now, and the pause is
    // raised at the start of the next frame, outside whatever component loop called Show.
    show->savedTimeScale = engine::Time::timeScale();
    // Must follow the saving of the old scale, or EndShow would restore 0.
    engine::Time::setTimeScale(0);
    engine::Engine* eng = &engine_;
    engine_.Post([eng] { eng->RaiseApplicationPause(true); });

    engine::GameObject* go = engine::GameObject::Create("AdOverlay");
    engine::DontDestroyOnLoad(go);
    show->overlay = go->AddComponent<AdOverlay>(*this, ad->format(), s.countdownSeconds);
    engine::LogInfo(std::string("ads: showing the ") + AdFormatName(ad->format()) + " advert of " + ad->adUnitId());

    AdValue value{s.revenueMicros, s.currencyCode};
    // Zero revenue still raises a paid event; a negative value turns it off.
    bool paid = s.revenueMicros >= 0;
    // A single job keeps opened, impression and paid in that order, and its copy of `ad` keeps the
    // advert alive until it has run.
    worker_.Schedule(0, [ad, value, paid] {
        ad->RaiseOpened();
        ad->RaiseImpression();
        if (paid) ad->RaisePaid(value);
    });
}

void AdService::CountdownFinished(AdOverlay& overlay) {
    if (!show_ || show_->overlay.get() != &overlay) return;
    if (show_->ad->format() != AdFormat::Rewarded || show_->rewarded) return;
    // Marks the grant, so a repeated call for this show returns above.
    show_->rewarded = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++rewards_;
    }
    engine::LogInfo("ads: reward earned");
    if (auto fn = show_->onReward) {
        // The advert's own Destroy does not stop a reward already earned: the SDK owes it.
        worker_.Schedule(0, [fn] { fn(Reward{}); });
    }
}

void AdService::EndShow(AdOverlay& overlay) {
    if (!show_ || show_->overlay.get() != &overlay) return;
    // show_ is emptied before the overlay is destroyed, because its OnDestroy calls EndShow again
    // and must find no show. The local pointer keeps the data usable below.
    std::shared_ptr<Show> show = std::move(show_);
    show_.reset();
    engine::Time::setTimeScale(show->savedTimeScale);
    engine::Engine* eng = &engine_;
    engine_.Post([eng] { eng->RaiseApplicationPause(false); });
    if (!overlay.destroyRequested()) engine::Destroy(overlay.gameObject());
    engine::LogInfo(std::string("ads: ") + AdFormatName(show->ad->format()) + " advert closed");
    auto ad = show->ad;
    worker_.Schedule(0, [ad] { ad->RaiseClosed(); });
}

void AdService::BannerMade(BannerView* banner) {
    if (banner_ && banner_ != banner) {
        engine::LogWarning("ads: a second banner replaces the first one");
        banner_->Destroy();
    }
    // Set last, because the old banner's Destroy may come back through BannerGone and clear the
    // field.
    banner_ = banner;
}

void AdService::BannerGone(BannerView* banner) {
    // The check keeps a banner that was already replaced from clearing its successor.
    if (banner_ == banner) banner_ = nullptr;
}

namespace MobileAds {

void SetRequestConfiguration(const RequestConfiguration& configuration) {
    // The engine is looked up on each call, so the setting goes to whichever one is current then.
    engine::Engine::Current().Service<AdService>().SetRequestConfiguration(configuration);
}

void Initialize(std::function<void(InitializationStatus)> onReady) {
    engine::Engine::Current().Service<AdService>().Initialize(std::move(onReady));
}

}  // namespace MobileAds

}  // namespace sdk
