/*
 * Runs the skin carousel. Start copies the catalogue and owned flags, and Init builds and places
 * the cards. Update then turns the scroll bar's value into a centred card, glides towards it and
 * stores its index in currentOpt, the skin that Choose, Buy and GotoTrial act on. One action
 * button and one trial button serve the whole row, so ShowAction rewires them when the centred
 * card changes. lastOpt remembers the index they were last wired for; setting it to -1 forces a
 * rewiring.
 */
#include "frontend/SwipeMap.h"

#include <cmath>

#include "core/DATA.h"
#include "frontend/SetupSkin2D.h"
#include "frontend/ShopManager.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"
#include "services/Ads.h"

using namespace penguin_shop;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

engine::GameObject* Child(engine::Transform* parent, const char* path) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->Find(path);
    return t ? t->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(engine::Transform* parent, const char* path) {
    engine::GameObject* go = Child(parent, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Two-digit id and name, as the skin assets are named ("03_Gentoo").
std::string AssetNameOf(const SkinSO& skin) {
    std::string id = skin.skinID.size() < 2 ? "0" + skin.skinID : skin.skinID;
    return id + "_" + skin.skinName;
}

}  // namespace

// Scales the scroll value to card units and takes the card less than half a unit away. With 5
// cards, 0.3 becomes 1.2 and gives card 1; 0.375 becomes 1.5, exactly between two cards, and gives
// -1, as does a value too far beyond either end.
int SwipeMap::CardAt(float scroll, int n) {
    if (n <= 0 || !std::isfinite(scroll)) return -1;
    // A single card has no gap to measure windows by: it is always the centred one.
    if (n == 1) return 0;
    float gaps = static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
        if (std::fabs(scroll * gaps - static_cast<float>(i)) < 0.5f) return i;
    return -1;
}

ui::Scrollbar* SwipeMap::Bar() const {
    engine::GameObject* go = scrollBar.get();
    return go ? go->GetComponent<ui::Scrollbar>() : nullptr;
}

ui::RectTransform* SwipeMap::Content() const {
    ui::ScrollRect* view = scrollRect.get();
    return view ? view->content() : nullptr;
}

void SwipeMap::Start() {
    CheckBooted();
    ShowBalances();
    Catalogue c = CopyCatalogue();
    namas = std::move(c.namas);
    chars = std::move(c.chars);
    prices = std::move(c.prices);
    typeSkins = std::move(c.typeSkins);
    // This size bounds the indexing of namas, prices and typeSkins as well, so the four arrays
    // must be equally long.
    maxChar = static_cast<int32_t>(chars.size());
    currentOpt = ClampedIndex(prefs::PlayerPrefs::GetInt("currentChar", 0), maxChar);
    // Needs maxChar, and must come before Init, which asks Owned while it fills the cards.
    SyncStatus();
    started_ = true;
    Init();
}

void SwipeMap::OnEnable() {
    // Before Start has run, maxChar is not set yet and there are no flags to refresh.
    if (!started_) return;
    // The button stage may have bought in the meantime: its purchases are in the stores.
    SyncStatus();
    ShowBalances();
    // Ownership may have changed while the index did not, so the next Update must wire the buttons
    // again.
    lastOpt = -1;
}

// Flags stored past the catalogue go to storedTail_, which Buy hands to Purchase so that they
// survive the next write.
void SwipeMap::SyncStatus() { charStatus = LoadOwnedFlags(maxChar, &storedTail_); }

bool SwipeMap::Owned(int index) const {
    return index >= 0 && index < static_cast<int>(charStatus.size()) && charStatus[index];
}

void SwipeMap::ShowBalances() {
    DATA* data = DATA::instance.get();
    if (!data) return;
    if (txtGem) txtGem->setText(std::to_string(data->GetGem()));
    if (txtCoin) txtCoin->setText(std::to_string(data->GetFish()));
}

void SwipeMap::Init() {
    ui::RectTransform* content = Content();
    if (!content) {
        engine::LogError("[Shop] The carousel has no content to hold its cards");
        return;
    }
    engine::Transform* holder = &content->transform();
    // Walking backwards keeps the remaining indices valid even if a destroyed child leaves the
    // list at once.
    for (int i = holder->childCount() - 1; i >= 0; --i) engine::Destroy(holder->GetChild(i)->gameObject());
    cards_.clear();
    if (!skinPrefab) {
        engine::LogError("[Shop] The carousel has no card template");
        return;
    }
    // A card per catalogue entry: more would index past the catalogue.
    int n = std::min(static_cast<int>(skins.size()), static_cast<int>(maxChar));
    if (n != static_cast<int>(skins.size()))
        engine::LogWarning("[Shop] The carousel lists " + std::to_string(skins.size()) + " cards for " +
                           std::to_string(maxChar) + " skins; the extra cards are left out");
    for (int id = 0; id < n; ++id) {
        engine::GameObject* card = engine::Instantiate(skinPrefab, holder);
        if (!card) continue;
        if (skins[id]) card->setName(AssetNameOf(*skins[id]));
        card->transform().setLocalScale({1, 1, 1});
        cards_.emplace_back(card);
        ChangeSkin(&card->transform(), id);
    }
    LayoutCards();
    StartCoroutine(ScrollToCurrent());
}

// The content is one view wide plus one spacing per gap. For a view of 800, a spacing of 300 and 4
// cards it is 1700 wide, leaving 900 to scroll. Card 2 stands at 400 + 600 = 1000; scroll value
// 2/3 shifts the content by 600 and puts it at 400, the view's middle.
void SwipeMap::LayoutCards() {
    ui::RectTransform* content = Content();
    ui::ScrollRect* view = scrollRect.get();
    if (!content || !view) return;
    float viewWidth = view->viewport() ? view->viewport()->size().x : 0;
    int n = static_cast<int>(cards_.size());
    // Card i sits where scroll value i / (n - 1) brings it to the view's middle.
    content->setSizeDelta({viewWidth + static_cast<float>(std::max(n - 1, 0)) * cardSpacing, content->sizeDelta().y});
    for (int i = 0; i < n; ++i) {
        engine::GameObject* card = cards_[i].get();
        if (!card) continue;
        auto* rt = ui::RectTransform::Of(card);
        // Anchoring to the left edge makes the x below count from the content's left side.
        rt->setAnchors({0, 0.5f}, {0, 0.5f});
        rt->setAnchoredPosition({viewWidth / 2 + static_cast<float>(i) * cardSpacing, 0});
    }
}

void SwipeMap::ChangeSkin(engine::Transform* parent, int id) {
    if (!parent || id < 0 || id >= maxChar) return;
    if (ui::Text* name = ChildComponent<ui::Text>(parent, "Group/Papan/Name")) name->setText(namas[id]);
    if (ui::Image* left = ChildComponent<ui::Image>(parent, "BodyLeft")) left->setSprite(chars[id] ? chars[id]->icon : nullptr);
    if (SetupSkin2D* right = ChildComponent<SetupSkin2D>(parent, "BodyRight")) right->SetupSkin(chars[id]);
    // The buttons are shared, so during Init each card overwrites the wiring of the one before;
    // the first UpdateShop settles it for the centred card.
    ShowAction(id);
    if (Owned(id)) target = parent->gameObject();
}

void SwipeMap::ShowAction(int id) {
    if (id < 0 || id >= maxChar) return;
    bool owned = Owned(id);
    bool gemPrice = typeSkins[id] == SkinSO::TypeSkin::gem;
    engine::Ref<SwipeMap> self(this);
    if (textButtonBuy) textButtonBuy->setText(owned ? "Equip" : "Buy");
    if (txtPrice) {
        txtPrice->setText(owned ? "" : std::to_string(prices[id]));
        engine::Transform* group = txtPrice->transform().parent();
        SetShown(group ? group->gameObject() : nullptr, !owned);
        SetShown(Child(&txtPrice->transform(), "imgGem"), !owned && gemPrice);
        SetShown(Child(&txtPrice->transform(), "imgFish"), !owned && !gemPrice);
    }
    if (engine::GameObject* trial = btnTrial.get()) {
        trial->SetActive(!owned);
        if (!owned)
            if (auto* b = trial->GetComponent<ui::Button>()) {
                // ShowAction runs many times on the same button; without this, listeners would
                // pile up and one press would start several trials.
                b->onClick.RemoveAllListeners();
                b->onClick.AddListener([self] {
                    if (self) self->TrialMode();
                });
            }
    }
    if (ui::Image* action = spriteBtn.get())
        if (auto* b = action->gameObject()->GetComponent<ui::Button>()) {
            // Drops the previous wiring so that a press runs either Choose or Buy, not both.
            b->onClick.RemoveAllListeners();
            if (owned)
                b->onClick.AddListener([self] {
                    if (self) self->Choose();
                });
            else
                b->onClick.AddListener([self] {
                    if (self) self->Buy();
                });
        }
}

engine::Routine SwipeMap::ScrollToCurrent() {
    // The card's position is measured after this wait, and the references are fetched after it
    // too, as they may have gone by then.
    co_await engine::WaitForEndOfFrame();
    ui::ScrollRect* view = scrollRect.get();
    ui::RectTransform* content = Content();
    engine::GameObject* card = target.get();
    if (!view || !content || !card) co_return;
    auto* space = ui::RectTransform::Of(view->gameObject());
    float contentX = content->PositionIn(*space).x;
    float targetX = ui::RectTransform::Of(card)->PositionIn(*space).x;
    // Both positions are in the scroll view's space, so their difference is how far the content
    // must move: a card 600 to the right of the content's origin gives -600, plus the fixed
    // offset.
    content->setAnchoredPosition({contentX - targetX + kScrollToOffset, content->anchoredPosition().y});
}

void SwipeMap::Update() {
    int n = static_cast<int>(cards_.size());
    if (n == 0) return;
    pos.assign(n, 0.0f);
    // Scroll value that centres each card: 5 cards give 0, 0.25, 0.5, 0.75 and 1. A single card
    // stays at 0, which avoids dividing by zero.
    for (int i = 0; i < n && n > 1; ++i) pos[i] = static_cast<float>(i) / static_cast<float>(n - 1);

    // Until the first press the carousel holds the equipped card; afterwards it settles on the
    // card nearest to where the player let go.
    if (input::Input::GetMouseButtonDown(0)) isAlreadyInit = true;
    ui::Scrollbar* bar = Bar();
    float barValue = bar ? bar->value() : scroll_pos;
    auto glideTo = [&](float goal) {
        // Covers the fraction kGlide of the remaining distance per frame, so the movement slows as
        // it nears the goal.
        if (bar) bar->setValue(barValue + (goal - barValue) * kGlide);
    };

    if (input::Input::GetMouseButton(0)) {
        // Follows the bar while the button is held, then keeps the last value as the choice.
        // Letting go at 0.3 with 5 cards makes the bar glide to 0.25.
        scroll_pos = barValue;
    } else if (CardAt(scroll_pos, n) >= 0) {
        if (!isAlreadyInit) {
            // There may be fewer cards than catalogue entries, so the equipped index can lie past
            // the last card.
            int equipped = std::clamp(static_cast<int>(currentOpt), 0, n - 1);
            scroll_pos = pos[equipped];
            glideTo(pos[equipped]);
        } else {
            glideTo(pos[CardAt(scroll_pos, n)]);
        }
    }

    // A value of -1 matches no card: they all shrink to the side scale and currentOpt keeps its
    // last index.
    int centred = CardAt(scroll_pos, n);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* card = cards_[i].get();
        if (!card) continue;
        bool centre = i == centred;
        // Restarted every frame; the previous frame's tween is dropped so they do not pile up.
        tween::Kill(card);
        tween::DOScale(card, centre ? kCentreScale : kSideScale, kTweenSeconds);
        if (ui::CanvasGroup* group = ChildComponent<ui::CanvasGroup>(&card->transform(), "Group")) {
            tween::Kill(group);
            ui::DOFade(group, centre ? 1.0f : 0.0f, kTweenSeconds);
        }
        if (centre) {
            currentOpt = i;
            UpdateShop();
        }
    }
}

void SwipeMap::UpdateShop() {
    // Update calls this on each frame with a centred card; the check avoids rebuilding the
    // listeners when nothing changed.
    if (currentOpt == lastOpt) return;
    lastOpt = currentOpt;
    ShowAction(currentOpt);
}

void SwipeMap::Choose() {
    if (!Owned(currentOpt)) {
        // Equipping would hand out a skin that was never paid for.
        engine::LogWarning("[Shop] Skin " + std::to_string(currentOpt) + " is not owned; it cannot be equipped");
        // The button was wired for an owned skin, so it is wired again from the current flags.
        lastOpt = -1;
        UpdateShop();
        return;
    }
    EquipAndLeave(currentOpt);
}

void SwipeMap::Buy() {
    if (currentOpt < 0 || currentOpt >= maxChar) return;
    if (Owned(currentOpt)) {
        // Paying again for an owned skin would only lose currency.
        engine::LogInfo("[Shop] " + namas[currentOpt] + " is already owned; nothing to pay");
        lastOpt = -1;
        UpdateShop();
        return;
    }
    DATA* data = DATA::instance.get();
    PurchaseRequest r;
    r.index = currentOpt;
    r.name = namas[currentOpt];
    r.price = prices[currentOpt];
    r.type = typeSkins[currentOpt];
    // Without a save record the balance counts as 0, so a positive price is refused. lowerCopy
    // stays unset because this form reads balances from the record and keeps no copy.
    r.balance = !data ? 0 : r.type == SkinSO::TypeSkin::gem ? data->GetGem() : data->GetFish();
    r.showEquip = [this] {
        if (textButtonBuy) textButtonBuy->setText("Equip");
        if (txtPrice) {
            txtPrice->setText("");
            engine::Transform* group = txtPrice->transform().parent();
            SetShown(group ? group->gameObject() : nullptr, false);
        }
    };
    // charStatus goes in by reference, so the flag a purchase sets is what Owned sees in the
    // UpdateShop below.
    bool bought = Purchase(r, charStatus, storedTail_);
    ShowBalances();
    if (bought) {
        // The bought card's button now equips and its trial goes away.
        lastOpt = -1;
        UpdateShop();
    }
}

void SwipeMap::TrialMode() {
    Ads* ads = Ads::ads.get();
    if (!ads) {
        engine::LogWarning("[Shop] No advert manager; the trial is not offered");
        return;
    }
    if (!ads->CheckRewardReady()) return;
    ads->SetAdPlacement("trial_mode_unlock");
    // The reward may arrive after the form is gone; the reference is checked before use.
    engine::Ref<SwipeMap> self(this);
    ads->ShowRewardedAd([self] {
        if (self) self->GotoTrial();
    });
}

// Reads currentOpt when the reward arrives, not when the trial button was pressed.
void SwipeMap::GotoTrial() { StartTrial(currentOpt); }

void SwipeMap::GoHome() { engine::SceneManager::LoadScene("Menu"); }
