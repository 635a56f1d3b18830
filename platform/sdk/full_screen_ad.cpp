/*
 * Keeps the state of one loaded advert and turns a request to show it into a running show or a
 * failed event. One mutex guards the flags and the handlers, because the game may set handlers
 * while the worker raises events. ShowWith is the shared path of both advert kinds: it checks the
 * thread and destruction, uses up the advert's one show, then asks the service for reasons to
 * refuse. A request that passes goes to BeginShow.
 */
#include "platform/sdk/full_screen_ad.h"

#include "platform/engine/engine.h"
#include "platform/sdk/ad_service.h"

namespace sdk {

namespace {

// Copies a handler under the advert's lock so it can be called without holding it.
template <class F>
F Copy(std::mutex& m, const F& f) {
    // The returned copy is made before the lock is released, so a setter on another thread cannot
    // change f halfway.
    std::lock_guard<std::mutex> lock(m);
    return f;
}

}  // namespace

FullScreenAd::FullScreenAd(AdService& service, AdFormat format, std::string unitId, uint64_t id)
    : service_(service), format_(format), unitId_(std::move(unitId)), id_(id) {}

bool FullScreenAd::CanShowAd() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return canShow_ && !destroyed_;
}

void FullScreenAd::Destroy() {
    std::lock_guard<std::mutex> lock(mutex_);
    destroyed_ = true;
    canShow_ = false;
    // Empty handlers silence later Raise calls, which test their copy before calling it.
    onPaid_ = nullptr;
    onOpened_ = onClosed_ = onImpression_ = nullptr;
    onFailed_ = nullptr;
}

bool FullScreenAd::destroyed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return destroyed_;
}

void FullScreenAd::OnAdPaid(std::function<void(AdValue)> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    onPaid_ = std::move(fn);
}
void FullScreenAd::OnAdFullScreenContentOpened(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    onOpened_ = std::move(fn);
}
void FullScreenAd::OnAdFullScreenContentClosed(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    onClosed_ = std::move(fn);
}
void FullScreenAd::OnAdFullScreenContentFailed(std::function<void(AdError)> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    onFailed_ = std::move(fn);
}
void FullScreenAd::OnAdImpressionRecorded(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    onImpression_ = std::move(fn);
}

// The handler runs unlocked, so it may call Destroy or set a handler on this advert without
// deadlocking on the non-recursive mutex.
void FullScreenAd::RaisePaid(const AdValue& v) {
    if (auto f = Copy(mutex_, onPaid_)) f(v);
}
void FullScreenAd::RaiseOpened() {
    if (auto f = Copy(mutex_, onOpened_)) f();
}
void FullScreenAd::RaiseClosed() {
    if (auto f = Copy(mutex_, onClosed_)) f();
}
void FullScreenAd::RaiseFailed(const AdError& e) {
    if (auto f = Copy(mutex_, onFailed_)) f(e);
}
void FullScreenAd::RaiseImpression() {
    if (auto f = Copy(mutex_, onImpression_)) f();
}

// Test and clear happen under one lock: the first call on a fresh advert gets true, a second gets
// false.
bool FullScreenAd::TakeShow() {
    std::lock_guard<std::mutex> lock(mutex_);
    bool could = canShow_ && !destroyed_;
    canShow_ = false;
    return could;
}

void FullScreenAd::ShowWith(std::function<void(Reward)> onReward) {
    // This return comes before TakeShow, so the advert keeps its show and no failed event is
    // raised.
    if (engine::Engine::CurrentOrNull() != &service_.engine()) {
        engine::LogError(std::string("ads: Show of a ") + AdFormatName(format_) +
                         " advert off the game's main thread is refused");
        return;
    }
    if (destroyed()) {
        engine::LogWarning(std::string("ads: Show of a destroyed ") + AdFormatName(format_) + " advert is ignored");
        return;
    }
    std::optional<AdError> failure;
    // The advert is used from this moment, whether or not the show works.
    if (!TakeShow())
        failure = AdError{AdError::kInternal, "The ad has already been shown."};
    else if (service_.showing())
        failure = AdError{AdError::kInternal, "Another ad is already showing."};
    else if (service_.TakeShowFailure(format_))
        failure = AdError{AdError::kInternal, "The ad failed to show."};
    if (failure) {
        engine::LogWarning(std::string("ads: ") + AdFormatName(format_) + " failed to show: " + failure->message);
        // The lambda's shared_ptr keeps the advert alive until the worker runs it, even if the
        // game drops its own. This needs an advert already owned by a shared_ptr.
        auto self = shared_from_this();
        service_.worker().Schedule(0, [self, e = *failure] { self->RaiseFailed(e); });
        return;
    }
    service_.BeginShow(shared_from_this(), std::move(onReward));
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    engine::Engine::Current().Service<AdService>().LoadInterstitial(unitId, request, std::move(callback));
}

void InterstitialAd::Show() { ShowWith(nullptr); }

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback) {
    engine::Engine::Current().Service<AdService>().LoadRewarded(unitId, request, std::move(callback));
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) { ShowWith(std::move(onUserEarnedReward)); }

}  // namespace sdk
