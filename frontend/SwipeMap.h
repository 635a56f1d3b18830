// The penguin shop's carousel: a horizontal row of skin cards that glides to the equipped skin
// until the player first touches it, follows the finger while dragged and, once released,
// glides to the card nearest the release point, which becomes the shop's current card. The
// action area under it buys (fish or gems) or equips the current card; a card not owned can be
// tried for one run after a rewarded advert. Same data as the button stage (ShopManager).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"

namespace ui {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Text;
}  // namespace ui

class SwipeMap : public engine::Component {
public:
    // Card sizes and fades towards and away from the centre (seconds for both).
    static constexpr float kCentreScale = 1.0f;
    static constexpr float kSideScale = 0.6f;
    static constexpr float kTweenSeconds = 0.2f;
    // Share of the way the scroll bar moves to its goal each frame.
    static constexpr float kGlide = 0.1f;
    // ScrollToCurrent's offset of the target from the view's origin (canvas units).
    static constexpr float kScrollToOffset = 150;

    engine::Ref<ui::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> target;       // the card ScrollToCurrent brings into view
    engine::Template skinPrefab;                  // the card
    std::vector<std::shared_ptr<SkinSO>> skins;   // the cards, in catalogue order
    engine::Ref<ui::Text> txtGem, txtCoin;        // gem and fish balances
    engine::Ref<ui::Image> spriteBtn;             // the buy or equip button (with a Button)
    engine::Ref<ui::Text> textButtonBuy;          // "Buy" or "Equip"
    engine::Ref<engine::GameObject> btnTrial;     // the trial button (with a Button)
    engine::Ref<ui::Text> txtPrice;               // price; parent = price group; "imgGem", "imgFish"
    engine::Ref<engine::GameObject> scrollBar;    // with a Scrollbar, value 0..1
    float scroll_pos = 0;
    std::vector<float> pos;                       // each card's scroll position
    bool isAlreadyInit = false;                   // set at the first press of the pointer
    int32_t currentOpt = 0;                       // the centred card
    int32_t maxChar = 0;
    std::vector<std::string> namas;
    std::vector<std::shared_ptr<SkinSO>> chars;
    std::vector<int32_t> prices;
    std::vector<SkinSO::TypeSkin> typeSkins;
    std::vector<bool> charStatus;
    // The card the action area was last refreshed for (-1: none yet).
    int32_t lastOpt = -1;
    // Canvas units between neighbouring card centres (Init lays the cards out in a row).
    float cardSpacing = 300;

    void Start() override;
    // Shown again after the other form was used: take the flags afresh.
    void OnEnable() override;
    void Update() override;

    // Equip the current card and leave for the menu.
    void Choose();
    void Buy();
    // A rewarded advert (placement "trial_mode_unlock"), then the trial.
    void TrialMode();
    void GotoTrial();
    void GoHome();

    void Init();
    void UpdateShop();

    // The card whose window holds a scroll value (-1: none), for n cards.
    static int CardAt(float scroll, int n);

private:
    void SyncStatus();
    void ChangeSkin(engine::Transform* parent, int id);
    engine::Routine ScrollToCurrent();
    // Fills the action area for entry `id`.
    void ShowAction(int id);
    void ShowBalances();
    bool Owned(int index) const;
    ui::Scrollbar* Bar() const;
    ui::RectTransform* Content() const;

    // Places the cards in a row and sizes the content so scroll value i / (n - 1) centres card i.
    void LayoutCards();

    std::vector<engine::Ref<engine::GameObject>> cards_;  // the cards Init built, in order
    std::vector<bool> storedTail_;
    bool started_ = false;
};
