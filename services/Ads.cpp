/*
 * Keeps one interstitial and one rewarded advert loaded, shows them on request and decides when
 * adverts are due or suspended. The SDK's callbacks work on a shared record that outlives the Ads
 * object, and pass game work to the main thread through posted actions. A load that fails only
 * raises a flag; the one-second tick counts while the flag is up and then loads again. Play time,
 * the run counter and the ad-free stamp live in SecurePrefs, so they carry over between runs.
 */
#include "services/Ads.h"

#include <atomic>
#include <mutex>

#include "core/GameControl.h"
#include "core/MainThreadRunned.h"
#include "core/Notice.h"
#include "platform/prefs/player_prefs.h"
#include "platform/sdk/ad_service.h"
#include "services/FirebaseManager.h"

using prefs::SecurePrefs;

engine::Instance<Ads> Ads::ads;

namespace {

constexpr int kRewardRetryTicks = 15;  // retried when the counter exceeds this
constexpr int kInterRetryTicks = 5;
// Play time that must add up across runs before PrepareInter tries an interstitial.
constexpr float kInterEverySeconds = 60;
constexpr auto kNoAdsPeriod = std::chrono::minutes(10);
constexpr const char* kNoticeTitle = "Notice!";

}  // namespace

// What the SDK's thread may touch: the handles, the failure flags and the placement. Everything
// else it needs was fixed on the first frame and never changes.
struct Ads::Shared {
    // These plain fields have no lock: Start fills them before it calls Initialize, whose callback
    // is the first to read them from elsewhere.
    sdk::AdService* sdk = nullptr;
    engine::Engine* engine = nullptr;
    std::shared_ptr<MainThreadRunned::Queue> queue;
    std::string interUnit, rewardUnit;

    // Goes from true to false once and is never set again; callbacks that arrive later see it and
    // stop.
    std::atomic<bool> alive{true};
    std::atomic<bool> interFailed{false}, rewardFailed{false};
    // Guards the two advert handles and the placement below.
    mutable std::mutex mutex;
    std::shared_ptr<sdk::InterstitialAd> inter;
    std::shared_ptr<sdk::RewardedAd> rewarded;
    std::string placement = "unknown";

    // False before Start has run and after the manager is destroyed, which turns the load
    // functions into no-ops at both ends.
    bool wired() const { return sdk && engine && queue && alive; }

    // A notice the player must see, shown on the main thread in whatever scene is current.
    static MainThreadRunned::Action NoticeAction(const std::string& text) {
        // The notice box is looked up when the action runs, not when it is posted, because the
        // scene may have changed in between.
        return [text] {
            if (Notice* n = Notice::Instance.get()) n->Show(kNoticeTitle, text, false, std::string());
            else engine::LogWarning("Ads: no notice box in this scene for: " + text);
        };
    }
    void PostNotice(const std::string& text) const {
        if (queue) queue->Post(NoticeAction(text));
    }
    // A log line from the SDK's thread, written on the main thread (the engine's log is there).
    void PostLog(engine::LogLevel level, std::string line) const {
        if (engine) engine->Post([level, line = std::move(line)] { engine::Log(level, line); });
    }
};

namespace {

using SharedPtr = std::shared_ptr<Ads::Shared>;

void ReportInterstitialRevenue(const SharedPtr& sh, const sdk::AdValue& v) {
    // The SDK counts in millionths of a currency unit, so 1250000 becomes 1.25.
    double value = static_cast<double>(v.valueMicros) / 1e6;
    std::string currency = v.currencyCode;
    sh->engine->Post([value, currency] {
        if (FirebaseManager* f = FirebaseManager::f.get()) f->LogAdImpression("interstitial", "post_level", value, currency);
        engine::LogInfo(engine::Format("[Analytics] Interstitial ad revenue: {0} {1}", value, currency));
    });
}

void ReportRewardedRevenue(const SharedPtr& sh, const sdk::AdValue& v) {
    std::string placement;
    {
        // Reads and resets the placement in one locked step, so a label is reported for one paid
        // event and a later one without its own SetAdPlacement says "unknown".
        std::lock_guard<std::mutex> lock(sh->mutex);
        placement = sh->placement;
        sh->placement = "unknown";
    }
    double value = static_cast<double>(v.valueMicros) / 1e6;
    std::string currency = v.currencyCode;
    sh->engine->Post([value, currency, placement] {
        if (FirebaseManager* f = FirebaseManager::f.get()) f->LogAdImpression("rewarded", placement, value, currency);
        engine::LogInfo(engine::Format("[Analytics] Rewarded ad revenue: {0} {1} from {2}", value, currency, placement));
    });
}

// Any thread.
void LoadInterstitialOn(const SharedPtr& sh) {
    if (!sh->wired()) return;
    {
        std::lock_guard<std::mutex> lock(sh->mutex);
        // The previous advert is destroyed before its handle is dropped. The lock ends with this
        // block because the load callback takes the same non-recursive mutex, and would deadlock
        // if it ran inside the load call.
        if (sh->inter) sh->inter->Destroy();
        sh->inter.reset();
    }
    // Cleared before the request goes out; clearing it afterwards could wipe out a failure
    // reported in the meantime, and the tick would then not retry.
    sh->interFailed = false;
    sh->sdk->LoadInterstitial(sh->interUnit, sdk::AdRequest{},
                              [sh](std::shared_ptr<sdk::InterstitialAd> ad, std::optional<sdk::AdError> error) {
                                  if (!sh->alive) return;
                                  if (!ad || error) {
                                      // No new request is made here. TickOnce sees the flag and
                                      // spaces out the retries.
                                      sh->interFailed = true;
                                      sh->PostLog(engine::LogLevel::Warning,
                                                  "Ads: interstitial failed to load: " +
                                                      (error ? error->message : std::string("no advert")));
                                      return;
                                  }
                                  // The handlers are attached before the handle is published
                                  // below, so an advert that ShowInter can reach already reports
                                  // revenue and loads its successor when it closes or fails to
                                  // show.
                                  ad->OnAdPaid([sh](sdk::AdValue v) { ReportInterstitialRevenue(sh, v); });
                                  ad->OnAdFullScreenContentClosed([sh] { LoadInterstitialOn(sh); });
                                  ad->OnAdFullScreenContentFailed([sh](sdk::AdError) { LoadInterstitialOn(sh); });
                                  std::lock_guard<std::mutex> lock(sh->mutex);
                                  sh->inter = std::move(ad);
                              });
}

// Any thread.
void LoadRewardedOn(const SharedPtr& sh) {
    if (!sh->wired()) return;
    {
        std::lock_guard<std::mutex> lock(sh->mutex);
        if (sh->rewarded) sh->rewarded->Destroy();
        sh->rewarded.reset();
    }
    // The same order as for the interstitial: the flag is down before a callback can raise it.
    sh->rewardFailed = false;
    sh->sdk->LoadRewarded(sh->rewardUnit, sdk::AdRequest{},
                          [sh](std::shared_ptr<sdk::RewardedAd> ad, std::optional<sdk::AdError> error) {
                              if (!sh->alive) return;
                              if (!ad || error) {
                                  sh->rewardFailed = true;
                                  sh->PostLog(engine::LogLevel::Warning,
                                              "Ads: rewarded advert failed to load: " +
                                                  (error ? error->message : std::string("no advert")));
                                  return;
                              }
                              // There is no closed handler here, because ShowRewardedAd installs
                              // one that carries the caller's callbacks for that show.
                              ad->OnAdPaid([sh](sdk::AdValue v) { ReportRewardedRevenue(sh, v); });
                              ad->OnAdFullScreenContentFailed([sh](sdk::AdError) {
                                  sh->PostNotice("Ad failed to load. Please try again.");
                                  LoadRewardedOn(sh);
                              });
                              std::lock_guard<std::mutex> lock(sh->mutex);
                              sh->rewarded = std::move(ad);
                          });
}

}  // namespace

Ads::Ads() : shared_(std::make_shared<Shared>()) {}

// Callbacks still held by the SDK keep the shared record alive past this point, so they can read
// the flag after the Ads object itself is gone.
Ads::~Ads() { shared_->alive = false; }

bool Ads::interFailed() const { return shared_->interFailed; }
bool Ads::rewardFailed() const { return shared_->rewardFailed; }

std::shared_ptr<sdk::InterstitialAd> Ads::interstitialAd() const {
    // The copy made under the lock keeps the advert object allocated for the caller even if a
    // reload replaces the handle meanwhile.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->inter;
}

std::shared_ptr<sdk::RewardedAd> Ads::rewardedAd() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->rewarded;
}

std::string Ads::currentAdPlacement() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->placement;
}

void Ads::Start() {
    engine::DontDestroyOnLoad(gameObject());
    // A second manager, for instance from a scene loaded again, removes itself before touching the
    // SDK, so the first keeps its adverts and its tick.
    if (ads && ads.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    ads = this;
    engine::Engine& eng = engine::Engine::Current();
    Shared& sh = *shared_;
    sh.sdk = &eng.Service<sdk::AdService>();
    sh.engine = &eng;
    sh.queue = MainThreadRunned::SharedQueue();
    sh.interUnit = inter_ad;
    sh.rewardUnit = adUnitReward;
    sh.sdk->SetRequestConfiguration(sdk::RequestConfiguration{});
    // The callback captures the shared record rather than this, so it stays valid if the manager
    // is destroyed before the SDK finishes initializing.
    SharedPtr shared = shared_;
    sh.sdk->Initialize([shared](sdk::InitializationStatus) {
        LoadInterstitialOn(shared);
        LoadRewardedOn(shared);
    });
    // The retry loop starts once, on the instance that stays.
    StartCoroutine(Tick());
}

void Ads::OnDestroy() {
    // The SDK's handlers hold the shared record; dropping the handles breaks that cycle and
    // keeps a late callback from starting loads for a manager that is gone.
    shared_->alive = false;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->inter) shared_->inter->Destroy();
        if (shared_->rewarded) shared_->rewarded->Destroy();
        shared_->inter.reset();
        shared_->rewarded.reset();
    }
    RemoveBanner();
}

engine::Routine Ads::Tick() {
    for (;;) {
        co_await engine::WaitForSeconds(1);
        TickOnce();
    }
}

void Ads::TickOnce() {
    // The counter has to exceed the limit, so with one tick a second a failed rewarded advert is
    // requested again on the 16th tick and an interstitial on the 6th. Loading lowers the flag,
    // and a tick that finds it down restarts the count.
    if (shared_->rewardFailed) {
        if (++currentCounterReward > kRewardRetryTicks) {
            currentCounterReward = 0;
            LoadRewarded();
        }
    } else {
        currentCounterReward = 0;
    }
    if (shared_->interFailed) {
        if (++currentCounterInter > kInterRetryTicks) {
            currentCounterInter = 0;
            LoadInterstitial();
        }
    } else {
        currentCounterInter = 0;
    }
}

void Ads::LoadInterstitial() { LoadInterstitialOn(shared_); }
void Ads::LoadRewarded() { LoadRewardedOn(shared_); }

void Ads::RequestBanner() {
    // Removing the old banner first keeps at most one on screen.
    RemoveBanner();
    bannerView = std::make_shared<sdk::BannerView>(banner_ad, sdk::AdSize::Banner(), sdk::AdPosition::Top);
    bannerView->LoadAd(sdk::AdRequest{{"game"}});
}

void Ads::RemoveBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

// Adds the finished run's play time to the stored total and shows an interstitial when the total
// reaches 60 seconds and at least one run was counted since the last one. From zero, a 90-second
// run shows nothing and sets the counter to 1; a following 5-second run brings the total to 95 and
// shows the advert.
void Ads::PrepareInter() {
    // Starting from the current time makes the difference below zero when there is no run
    // controller.
    float runStart = engine::Time::time();
    if (GameControl* gc = GameControl::inst.get()) runStart = gc->TimeAds;
    else engine::LogWarning("Ads.PrepareInter: no run controller; this run adds no play time");
    float timeAds = SecurePrefs::GetFloat("TimeAds") + (engine::Time::time() - runStart);
    SecurePrefs::SetFloat("TimeAds", timeAds);
    int counter = SecurePrefs::GetInt("adsCounter");
    if (counter > 0 && timeAds >= kInterEverySeconds) {
        // The total restarts whether or not ShowInter finds an advert to show, while adsCounter is
        // reset only after a real show.
        SecurePrefs::SetFloat("TimeAds", 0);
        ShowInter();
    } else {
        SecurePrefs::SetInt("adsCounter", counter + 1);
    }
    SecurePrefs::Save();
}

void Ads::ShowInter() {
    // The ad-free period is checked here rather than in PrepareInter, so it also covers direct
    // calls.
    if (HaveNoAds()) return;
    std::shared_ptr<sdk::InterstitialAd> ad = interstitialAd();
    if (!ad || !ad->CanShowAd()) return;
    ad->Show();
    SecurePrefs::SetInt("adsCounter", 0);
    SecurePrefs::Save();
}

// Reads the stamp afresh on each call and compares it with a ten-minute window: a stamp nine
// minutes old still suppresses interstitials, one exactly ten minutes old does not. An empty entry
// means no ad-free period was granted.
bool Ads::HaveNoAds() {
    strNoAdsTime = SecurePrefs::GetString("nAt", "");
    if (strNoAdsTime.empty()) return false;
    std::optional<Clock::time_point> t = ParseDateTime(strNoAdsTime);
    if (!t) {
        // Adverts resume rather than stay off for good on a damaged entry.
        engine::LogWarning("Ads: \"nAt\" does not read as a date and time: " + strNoAdsTime);
        return false;
    }
    noAdsTime = *t;
    return Now() - noAdsTime < kNoAdsPeriod;
}

bool Ads::CheckRewardReady() const {
    std::shared_ptr<sdk::RewardedAd> ad = rewardedAd();
    return ad && ad->CanShowAd();
}

// Call this before showing a rewarded advert; the label waits in the shared record until the paid
// event takes it.
void Ads::SetAdPlacement(const std::string& placement) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->placement = placement;
    }
    engine::LogInfo("[Analytics] Ad placement set to: " + placement);
}

// Shows the loaded rewarded advert and routes its outcome to the main thread. onComplete is posted
// at most once, when the reward arrives before the close; onClosed is posted on closing whether or
// not a reward was earned. With no advert ready, the player gets a notice and only onClosed is
// posted.
void Ads::ShowRewardedAd(std::function<void()> onComplete, std::function<void()> onClosed) {
    std::shared_ptr<sdk::RewardedAd> ad = rewardedAd();
    if (!ad || !ad->CanShowAd()) {
        // Before the first frame the shared record has no queue yet; the engine's is the same one.
        MainThreadRunned::SharedQueue()->Post(Shared::NoticeAction("Ad not ready. Please try again."));
        if (onClosed) MainThreadRunned::SharedQueue()->Post(std::move(onClosed));
        return;
    }
    // One record per show: the reward counts once, and only before the advert closed.
    struct ShowState {
        std::atomic<bool> completed{false};
        std::atomic<bool> closed{false};
    };
    // Both handlers share this record, so it lives as long as either of them; its flags are atomic
    // because the SDK's thread may set them.
    auto state = std::make_shared<ShowState>();
    SharedPtr sh = shared_;
    ad->OnAdFullScreenContentClosed([sh, state, onClosed = std::move(onClosed)] {
        state->closed = true;
        // A close without an earlier reward means the advert was cut short, hence the notice.
        if (!state->completed) sh->PostNotice("Please watch the entire ad to continue.");
        if (onClosed && sh->queue) sh->queue->Post(onClosed);
        // A rewarded advert is used up by its show, so the next one is requested as soon as this
        // one closes.
        LoadRewardedOn(sh);
    });
    ad->Show([sh, state, onComplete = std::move(onComplete)](sdk::Reward) {
        if (state->closed) {
            sh->PostLog(engine::LogLevel::Warning, "Ads: a reward after the advert closed is ignored");
            return;
        }
        // The exchange tests and sets in one step, so a repeated reward callback cannot pay twice.
        if (state->completed.exchange(true)) return;
        if (onComplete && sh->queue) sh->queue->Post(onComplete);
    });
}

// Stores a fresh allowance in seconds, replacing what was left rather than adding to it: 5 minutes
// gives 300. The stamp also starts the ad-free window, whose length is kNoAdsPeriod whatever the
// minutes are.
void Ads::GrantLimitedMultiplayerTime(int minutes) {
    engine::LogInfo(engine::Format("Granting limited multiplayer time: {0} minutes ({1} seconds)", minutes, minutes * 60));
    SecurePrefs::SetString("nAt", LocalDateTimeText(Now()));
    SecurePrefs::SetFloat("mpTimeLeft", static_cast<float>(minutes * 60));
    SecurePrefs::Save();
}

bool Ads::HaveMP() const { return SecurePrefs::GetFloat("mpTimeLeft") > 0; }

void Ads::SetNoAds() {
    SecurePrefs::SetString("nAt", LocalDateTimeText(Now()));
    // In seconds, as above: 600 is ten minutes, the same length as kNoAdsPeriod.
    SecurePrefs::SetFloat("mpTimeLeft", 600);
    SecurePrefs::Save();
}

// A clock function set on the object takes the place of the real one, so the ad-free window can be
// checked without waiting for it.
Ads::Clock::time_point Ads::Now() const { return clock ? clock() : Clock::now(); }
