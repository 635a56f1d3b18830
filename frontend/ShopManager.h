// The penguin shop's button stage: previous and next buttons walk the catalogue, two display
// penguins wear the shown skin, and one action button buys it (fish or gems) or equips it
// ("currentChar"). A skin not owned can also be tried for one run after a rewarded advert.
// The carousel form (SwipeMap) works over the same data; the helpers below are shared by both.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/SkinSO.h"
#include "platform/engine/engine.h"

namespace render {
struct Sprite;
}
namespace ui {
class Image;
class Text;
}  // namespace ui

// What both shop forms share: the owned flags, the catalogue copies and the purchase steps.
namespace penguin_shop {

inline constexpr const char* kCharStatusKey = "charStatus";
inline constexpr const char* kNoticeTitle = "Notice";
inline constexpr const char* kFishShort = "Your fish is not enough!";
inline constexpr const char* kGemsShort = "Your gems is not enough!";
inline constexpr int kClipBack = 0;      // choice, and "not enough"
inline constexpr int kClipPurchase = 1;

// The catalogue arrays a shop copies on its first frame.
struct Catalogue {
    std::vector<std::string> namas;
    std::vector<std::shared_ptr<SkinSO>> chars;
    std::vector<int32_t> prices;
    std::vector<SkinSO::TypeSkin> typeSkins;
};
// Copies CharDB.db's arrays (empty, logged, when the scene has no catalogue).
Catalogue CopyCatalogue();

// Owned flags for `count` entries: element 0 true, then the stored "charStatus" over them.
// Stored elements past the catalogue are handed back in `tail` so a write keeps them.
std::vector<bool> LoadOwnedFlags(int count, std::vector<bool>* tail = nullptr);
// Writes the flags (and the kept tail) under "charStatus" (memory; the caller saves).
void StoreOwnedFlags(const std::vector<bool>& flags, const std::vector<bool>& tail);
int CountOwned(const std::vector<bool>& flags);
// "fish" for a coin price, "gem" for a gem price.
std::string CurrencyName(SkinSO::TypeSkin type);

void PlayClip(int clip);
void ShowNotice(const std::string& title, const std::string& text);
// The scene was opened without booting: say so and go back to the boot scene.
void CheckBooted();
// Player type trial, "trialMode" = index, then the trial run.
void StartTrial(int index);
// Equip: sound 0, "change_penguin", "currentChar" = index, save the store, back to the menu.
void EquipAndLeave(int index);
// The steps of a purchase after the owned flags and balances changed (step 5 of both forms):
// collection, file, cloud request.
void WriteCollection(const std::vector<bool>& flags);

// One purchase of a catalogue entry against a balance the form chose (its copy or the record's).
struct PurchaseRequest {
    int index = 0;
    std::string name;
    int32_t price = 0;
    SkinSO::TypeSkin type = SkinSO::TypeSkin::coin;
    int32_t balance = 0;
    std::function<void()> lowerCopy;  // the form's own copy of the balance, if it keeps one
    std::function<void()> showEquip;  // the form turns its action area into equip
};
// Short of the price: sound 0 and the "Notice" refusal. Otherwise the spend event, the owned
// flag (stored under "charStatus"), the price taken from the record and saved, the equip look,
// the purchase event and sound 1. Either way the collection, the file and the cloud copy are
// written. Answers whether the skin was bought.
bool Purchase(const PurchaseRequest& request, std::vector<bool>& flags, const std::vector<bool>& tail);
// `index` when it names one of `count` entries, else 0 (logged).
int ClampedIndex(int index, int count);

}  // namespace penguin_shop

class ShopManager : public engine::Component {
public:
    // Where the action button stands: alone (owned) or beside the trial button.
    static constexpr float kActionXOwned = 0;
    static constexpr float kActionXWithTrial = -114;

    engine::Ref<ui::Text> txtGem;     // gem balance
    engine::Ref<ui::Text> txtCoin;    // fish balance
    engine::Ref<ui::Text> txtPrice;   // price of the shown skin; children "imgGem", "imgFish"
    engine::Ref<ui::Text> nama;       // name of the shown skin
    engine::Ref<ui::Text> price;      // read by nothing
    engine::Ref<engine::GameObject> btNext, btPrev, btTrial;
    int32_t currentChar = 0;          // "currentChar" at start; read by nothing
    int32_t maxChar = 0;              // catalogue size
    int32_t currentOpt = 0;           // the shown skin index
    int32_t fish = 0, gem = 0;        // the shop's copy of the balances
    engine::Ref<engine::GameObject> red, blue;  // display penguins (a LoadSkin among the children)
    std::vector<std::string> namas;
    std::vector<std::shared_ptr<SkinSO>> chars;
    std::vector<int32_t> prices;
    std::vector<SkinSO::TypeSkin> typeSkins;
    std::vector<bool> charStatus;     // owned flags
    std::shared_ptr<render::Sprite> btbuy, btok;  // the action button's looks
    engine::Ref<ui::Image> spr;       // the action button; its sprite tells which action runs

    void Start() override;
    // Shown again after the other form was used: take the flags and balances afresh.
    void OnEnable() override;

    void NextChar();
    void PrevChar();
    // The action button: buys unless it shows the equip look, else equips and leaves.
    void ChooseChar();
    void BuyChar();
    // A rewarded advert, then the trial; nothing when no advert is ready.
    void TrialMode();
    void GotoTrial();
    void BackMenu();

private:
    void SyncStatus();
    void ChangeSkin(const std::string& tipe = "");
    bool Owned(int index) const;
    void ShowBalances();

    std::vector<bool> storedTail_;
    bool started_ = false;
};
