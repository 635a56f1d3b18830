// The full-screen advert as the player sees it: a canvas above everything with a drawn house
// advert, a countdown in real seconds and a close button. Interstitial: the close button appears
// when the countdown has run out. Rewarded: the countdown ("Reward in 5" ... "Reward earned")
// leads to the reward; closing earlier forfeits it. The overlay survives scene loads; it counts
// unscaled time because the game is paused (time scale 0) while it shows.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/render/sprite.h"
#include "platform/sdk/ads_types.h"

namespace ui {
class Button;
class Text;
}  // namespace ui

namespace sdk {

class AdService;

class AdOverlay : public engine::Component {
  public:
    static constexpr int kSortingOrder = 30000;  // above every game canvas

    AdOverlay(AdService& service, AdFormat format, float countdownSeconds);

    AdFormat format() const { return format_; }
    // Real seconds left on the countdown (0 once it ran out).
    float remaining() const { return remaining_; }
    bool countdownDone() const { return done_; }
    // The text the countdown shows now.
    std::string countdownText() const;
    ui::Button* closeButton() const { return close_.get(); }

    // Closes the advert now (the close button's action).
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Build();
    void Refresh();

    AdService& service_;
    AdFormat format_;
    float remaining_;
    bool done_ = false;
    bool closed_ = false;
    engine::Ref<ui::Text> countdown_;
    engine::Ref<ui::Button> close_;
};

// Draws the house advert's picture (a penguin on a floe under a sunset) and the banner strip.
std::shared_ptr<render::Sprite> DrawHouseAdvert();
std::shared_ptr<render::Sprite> DrawHouseBanner();

}  // namespace sdk
