#include "platform/sdk/ad_overlay.h"

#include <cmath>

#include "platform/render/text_style.h"
#include "platform/sdk/ad_service.h"
#include "platform/ui/overlay_kit.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sdk {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

ui::RectTransform* Rect(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
    return ui::OverlayRect(parent, name, pos, size);
}

ui::Text* Label(engine::Transform* parent, const std::string& name, const std::string& text, int size, Vector2 pos,
                Vector2 box, Color color, bool bold = false) {
    return ui::OverlayLabel(parent, name, text, size, pos, box, color, bold);
}

// The game's own drawn piece of that name ("Panel", "Button") when the game has registered its
// art; without it (a bare engine) the overlay keeps plain colours.
std::shared_ptr<render::Sprite> GameArt(const std::string& name) {
    return engine::Resources::Load<render::Sprite>("Sprites/" + name);
}

}  // namespace

AdOverlay::AdOverlay(AdService& service, AdFormat format, float countdownSeconds)
    : service_(service), format_(format), remaining_(std::max(0.f, countdownSeconds)) {}

void AdOverlay::Awake() {
    Build();
    Refresh();
}

void AdOverlay::Build() {
    GameObject* root = gameObject();
    root->setLayer(5);
    root->AddComponent<ui::Canvas>()->setSortingOrder(kSortingOrder);
    ui::RectTransform::Of(root)->Stretch();

    // The backdrop takes every touch, so nothing of the game underneath can be pressed.
    GameObject* backdrop = GameObject::Create("Backdrop", &root->transform());
    backdrop->setLayer(5);
    ui::RectTransform::Of(backdrop)->Stretch();
    backdrop->AddComponent<ui::Image>()->setColor({0.02f, 0.04f, 0.08f, 0.94f});

    ui::RectTransform* panel = Rect(&root->transform(), "Panel", {0, 0}, {500, 820});
    auto* panelImage = panel->gameObject()->AddComponent<ui::Image>();
    if (auto art = GameArt("Panel")) panelImage->setSprite(std::move(art));
    else panelImage->setColor({0.97f, 0.98f, 1.0f, 1});
    engine::Transform* p = &panel->transform();

    auto* art = Rect(p, "Art", {0, 170}, {460, 345})->gameObject()->AddComponent<ui::Image>();
    art->setSprite(DrawHouseAdvert());
    art->setRaycastTarget(false);

    const Color ink{0.07f, 0.16f, 0.30f, 1};
    Label(p, "Badge", "Ad", 20, {-200, 372}, {60, 30}, {0.45f, 0.5f, 0.55f, 1}, true);
    Label(p, "Title", "Snowvault! VIP", 46, {0, -50}, {460, 64}, ink, true);
    Label(p, "Body", "Every penguin, every hat, and not one advert.", 24, {0, -120}, {440, 70}, ink);
    countdown_ = Label(p, "Countdown", "", 30, {0, -210}, {440, 50}, {0.85f, 0.35f, 0.1f, 1}, true);

    ui::RectTransform* closeRect = Rect(p, "Close", {0, -320}, {220, 72});
    auto* closeImage = closeRect->gameObject()->AddComponent<ui::Image>();
    std::shared_ptr<render::Sprite> buttonArt = GameArt("Button");
    if (buttonArt) closeImage->setSprite(buttonArt);
    else closeImage->setColor({0.16f, 0.50f, 0.84f, 1});
    auto* button = closeRect->gameObject()->AddComponent<ui::Button>();
    Label(&closeRect->transform(), "Text", "Close", 30, {0, 0}, {220, 72}, buttonArt ? ink : Color::white(), true);
    engine::Ref<AdOverlay> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Close();
    });
    close_ = button;
    // An interstitial can be closed once its countdown is over; a rewarded one at any time
    // (closing early forfeits the reward).
    if (format_ == AdFormat::Interstitial && remaining_ > 0) closeRect->gameObject()->SetActive(false);
}

std::string AdOverlay::countdownText() const {
    int n = static_cast<int>(std::ceil(remaining_));
    if (format_ == AdFormat::Rewarded) return done_ ? "Reward earned" : "Reward in " + std::to_string(n);
    return done_ ? "" : "Close in " + std::to_string(n);
}

void AdOverlay::Refresh() {
    if (countdown_) countdown_->setText(countdownText());
}

void AdOverlay::Update() {
    if (done_ || closed_) return;
    // Real time: the game's scaled time stands still while the advert shows.
    remaining_ -= engine::Time::unscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        done_ = true;
        if (close_) close_->gameObject()->SetActive(true);
        service_.CountdownFinished(*this);
    }
    Refresh();
}

void AdOverlay::Close() {
    if (closed_) return;
    closed_ = true;
    service_.EndShow(*this);
}

void AdOverlay::OnDestroy() {
    // Destroyed from outside (engine shutdown): the game must not stay paused.
    closed_ = true;
    service_.EndShow(*this);
}

}  // namespace sdk
