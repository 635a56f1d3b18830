/*
 * Loads a banner advert and draws it as a strip on its own canvas. LoadAd takes the service's
 * decision at once and schedules the delivery on the worker, which calls the handlers and posts
 * the drawing to the game thread. Jobs share ownership of the state, so one still queued when the
 * BannerView goes away finds destroyed set and does nothing. The mutex guards the flags, the load
 * number and the handlers, but not the view.
 */
#include "platform/sdk/banner_view.h"

#include <mutex>

#include "platform/engine/engine.h"
#include "platform/render/text_style.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/ad_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sdk {

struct BannerView::State {
    AdService* service = nullptr;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;

    std::mutex mutex;
    bool loaded = false;
    bool destroyed = false;
    uint64_t loadSeq = 0;  // only the latest load's answer counts
    std::function<void()> onLoaded;
    std::function<void(AdError)> onLoadFailed;
    std::function<void(AdValue)> onPaid;

    engine::Ref<engine::GameObject> view;  // main thread
};

namespace {

constexpr int kBannerSortingOrder = 29000;

// The strip across the top (or bottom) of the screen, as wide as the screen.
engine::GameObject* MakeStrip(const BannerView::State& st) {
    engine::GameObject* root = engine::GameObject::Create("AdBanner");
    engine::DontDestroyOnLoad(root);
    root->setLayer(5);
    root->AddComponent<ui::Canvas>()->setSortingOrder(kBannerSortingOrder);
    ui::RectTransform::Of(root)->Stretch();

    bool top = st.position == AdPosition::Top;
    engine::GameObject* strip = engine::GameObject::Create("Banner", &root->transform());
    strip->setLayer(5);
    auto* rt = ui::RectTransform::Of(strip);
    // Anchors and pivot use the same edge (1 top, 0 bottom), so the strip grows inwards from it.
    float edge = top ? 1.f : 0.f;
    rt->setAnchors({0, edge}, {1, edge});
    rt->setPivot({0.5f, edge});
    // The standard size scaled to the screen's width, as a phone shows it.
    float height = 540.f * static_cast<float>(st.size.height) / static_cast<float>(std::max(1, st.size.width));
    // The anchors already span the parent's width, so the x delta stays 0. A 320 x 50 banner gets
    // a height of 540 * 50 / 320 = 84.375 units.
    rt->setSizeDelta({0, height});
    rt->setAnchoredPosition({0, 0});
    auto* img = strip->AddComponent<ui::Image>();
    img->setSprite(DrawHouseBanner());
    // Taps pass through: the stand-in must not hide the game's own buttons.
    img->setRaycastTarget(false);

    engine::GameObject* label = engine::GameObject::Create("Text", &strip->transform());
    label->setLayer(5);
    auto* lrt = ui::RectTransform::Of(label);
    lrt->Stretch();
    lrt->setOffsetMin({90, 0});
    auto* text = label->AddComponent<ui::Text>();
    text->setText("Snowvault! VIP: no adverts");
    text->setFontSize(26);
    text->setBold(true);
    text->setAlignment(render::TextAnchor::MiddleLeft);
    text->setRaycastTarget(false);
    return root;
}

}  // namespace

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position) : state_(std::make_shared<State>()) {
    state_->service = &engine::Engine::Current().Service<AdService>();
    state_->unitId = std::move(unitId);
    state_->size = size;
    state_->position = position;
    // Comes after the state is filled in, because the service receives the object itself here.
    // Destroy hands the same address back through BannerGone.
    state_->service->BannerMade(this);
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& /*request*/) {
    std::shared_ptr<State> st = state_;
    uint64_t seq;
    {
        std::lock_guard<std::mutex> lock(st->mutex);
        if (st->destroyed) {
            engine::LogWarning("ads: LoadAd on a destroyed banner is ignored");
            return;
        }
        // Two quick loads take numbers 1 and 2; the job carrying 1 then no longer matches and
        // delivers nothing.
        seq = ++st->loadSeq;
    }
    AdService::LoadDecision d = st->service->DecideLoad(AdFormat::Banner, st->unitId);
    // A copy, so the paid event reports the revenue and currency in force at the call and the job
    // does not read live settings from the worker.
    AdFormatSettings s = st->service->settings().banner;
    engine::Engine* eng = &st->service->engine();
    st->service->worker().Schedule(d.delayMs, [st, seq, d, s, eng] {
        std::function<void()> loaded;
        std::function<void(AdError)> failed;
        std::function<void(AdValue)> paid;
        {
            std::lock_guard<std::mutex> lock(st->mutex);
            if (st->destroyed || seq != st->loadSeq) return;
            // A failed reload leaves the flag alone, so a banner that is already showing stays
            // loaded.
            if (d.filled) st->loaded = true;
            // Handlers are copied under the lock and called after its release; the mutex is not
            // recursive, so a handler calling loaded() would otherwise deadlock.
            loaded = st->onLoaded;
            failed = st->onLoadFailed;
            paid = st->onPaid;
        }
        if (!d.filled) {
            // A refusal that carries no error is reported as a default AdError, code 0 (internal).
            if (failed) failed(d.error.value_or(AdError{}));
            return;
        }
        // Drawing is the game thread's business.
        eng->Post([st] {
            {
                std::lock_guard<std::mutex> lock(st->mutex);
                // Destroy may run between the post and this call; without a second check a strip
                // would appear that nothing removes.
                if (st->destroyed) return;
            }
            if (!st->view) st->view = MakeStrip(*st);
        });
        // The strip has only been posted, so view() may still be null when this handler runs.
        if (loaded) loaded();
        // Zero revenue still raises a paid event. The default 2000 micros are 0.002 USD.
        if (paid && s.revenueMicros >= 0) paid(AdValue{s.revenueMicros, s.currencyCode});
    });
}

void BannerView::Destroy() {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The destructor also calls Destroy, so after an explicit call this keeps BannerGone from
        // being told twice.
        if (state_->destroyed) return;
        state_->destroyed = true;
        state_->loaded = false;
        state_->onLoaded = nullptr;
        state_->onLoadFailed = nullptr;
        state_->onPaid = nullptr;
    }
    if (engine::GameObject* v = state_->view.get()) engine::Destroy(v);
    state_->view.reset();
    state_->service->BannerGone(this);
}

bool BannerView::loaded() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->loaded;
}

bool BannerView::destroyed() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->destroyed;
}

const std::string& BannerView::adUnitId() const { return state_->unitId; }
AdPosition BannerView::position() const { return state_->position; }
AdSize BannerView::size() const { return state_->size; }
engine::GameObject* BannerView::view() const { return state_->view.get(); }

void BannerView::OnBannerAdLoaded(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->onLoaded = std::move(fn);
}

void BannerView::OnBannerAdLoadFailed(std::function<void(AdError)> fn) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->onLoadFailed = std::move(fn);
}

void BannerView::OnAdPaid(std::function<void(AdValue)> fn) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->onPaid = std::move(fn);
}

}  // namespace sdk
