/*
 * Runs the skin shop: browsing the catalogue, buying with fish or gems, equipping and trying a
 * skin. The free functions in penguin_shop hold the rules and the storage, and ShopManager holds
 * the view state and calls them. Start copies the catalogue, then the owned flags, then draws,
 * because each step needs the one before; NextChar and PrevChar move currentOpt and redraw through
 * ChangeSkin. A purchase goes from BuyChar into Purchase, which updates preferences, save record
 * and analytics and reports back through callbacks.
 */
#include "frontend/ShopManager.h"

#include <algorithm>

#include "core/DATA.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "core/Sfx.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/player_prefs_x.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/Ads.h"
#include "services/FirebaseManager.h"
#include "services/PlayGamesManager.h"

namespace penguin_shop {

Catalogue CopyCatalogue() {
    Catalogue out;
    CharDB* db = CharDB::db.get();
    if (!db) {
        engine::LogError("[Shop] No skin catalogue in this scene; the shop is empty");
        return out;
    }
    out.namas = db->nama;
    out.chars = db->data;
    out.prices = db->price;
    out.typeSkins = db->typeSkins;
    // The parallel arrays are used by index; keep them the catalogue's length.
    size_t n = out.chars.size();
    out.namas.resize(n);
    out.prices.resize(n, 0);
    out.typeSkins.resize(n, SkinSO::TypeSkin::coin);
    return out;
}

// Splits the stored flags at the catalogue's length. With count 3 and five stored flags, the first
// three are returned and the last two go to tail, so that ownership beyond this catalogue is not
// lost on the next store.
std::vector<bool> LoadOwnedFlags(int count, std::vector<bool>* tail) {
    std::vector<bool> flags(std::max(count, 0), false);
    // Default for a player with nothing stored; a stored flag for index 0 replaces it below.
    if (!flags.empty()) flags[0] = true;  // the starter skin
    std::vector<bool> stored = prefs::PlayerPrefsX::GetBoolArray(kCharStatusKey);
    if (tail) tail->clear();
    for (size_t i = 0; i < stored.size(); ++i) {
        if (i < flags.size()) flags[i] = stored[i];
        else if (tail) tail->push_back(stored[i]);
    }
    return flags;
}

// Expects the tail from the matching LoadOwnedFlags call. It does not save the preferences to
// disk; Purchase does that next.
void StoreOwnedFlags(const std::vector<bool>& flags, const std::vector<bool>& tail) {
    std::vector<bool> all = flags;
    all.insert(all.end(), tail.begin(), tail.end());
    prefs::PlayerPrefsX::SetBoolArray(kCharStatusKey, all);
}

int CountOwned(const std::vector<bool>& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), true));
}

std::string CurrencyName(SkinSO::TypeSkin type) { return type == SkinSO::TypeSkin::gem ? "gem" : "fish"; }

void PlayClip(int clip) {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(clip);
}

void ShowNotice(const std::string& title, const std::string& text) {
    if (Notice* n = Notice::Instance.get()) n->Show(title, text, false, "");
    else engine::LogError("[Shop] No notice box to say: " + text);
}

// Requests the first scene but does not stop its caller. Start runs on after it and therefore
// tests each manager for null.
void CheckBooted() {
    if (SceneSetting::sceneSetting) return;
    engine::LogInfo("Scene Setting belum diset, kembali ke awal");
    engine::SceneManager::LoadScene("_FirstScene");
}

// LoadSkin reads "trialMode" in the "Trial" scene, and only when the player type is trial, so both
// are set before the scene is loaded.
void StartTrial(int index) {
    prefs::PlayerPrefs::SetInt("trialMode", index);
    prefs::PlayerPrefs::Save();
    if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::trial;
    else engine::LogError("[Shop] No GameMode holder; the trial run is not marked as one");
    engine::SceneManager::LoadScene("Trial");
}

void EquipAndLeave(int index) {
    PlayClip(kClipBack);
    if (FirebaseManager* f = FirebaseManager::f.get()) f->Change_Penguin();
    // LoadSkin::CurrentChar reads this key, so it is stored before the menu loads and dresses its
    // penguin.
    prefs::PlayerPrefs::SetInt("currentChar", index);
    prefs::PlayerPrefs::Save();
    engine::SceneManager::LoadScene("Menu");
}

void WriteCollection(const std::vector<bool>& flags) {
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("[Shop] No save record; the owned penguins are not saved");
        return;
    }
    data->SetCollection(flags);
    data->Save();
    if (PlayGamesManager* pg = PlayGamesManager::Instance.get()) pg->OpenSavedGame();
}

// The caller must have ruled out an owned skin, since ownership is not checked here and the price
// would be taken again. flags is the caller's own list and is changed in place.
bool Purchase(const PurchaseRequest& r, std::vector<bool>& flags, const std::vector<bool>& tail) {
    if (r.index < 0 || r.index >= static_cast<int>(flags.size())) {
        engine::LogError("[Shop] No skin " + std::to_string(r.index) + " to buy");
        return false;
    }
    // Counted before the new flag is set, because the purchase event below reports how many skins
    // were owned beforehand.
    int ownedBefore = CountOwned(flags);
    std::string currency = CurrencyName(r.type);
    bool bought = false;
    // Widened to 64 bits before subtracting. A balance of 100 buys a price of 100, since 0 is not
    // below 0, but not a price of 101.
    if (static_cast<int64_t>(r.balance) - r.price < 0) {
        PlayClip(kClipBack);
        ShowNotice(kNoticeTitle, r.type == SkinSO::TypeSkin::gem ? kGemsShort : kFishShort);
    } else {
        FirebaseManager* f = FirebaseManager::f.get();
        // The spend event reads the balance, so it goes before anything is taken.
        if (f) f->LogSpendVirtualCurrency(currency, r.price, r.name, "penguin");
        if (r.lowerCopy) r.lowerCopy();
        flags[r.index] = true;
        StoreOwnedFlags(flags, tail);
        // The skin and its price reach the disk together, before the purchase shows as done.
        prefs::PlayerPrefs::Save();
        if (DATA* data = DATA::instance.get()) {
            if (r.type == SkinSO::TypeSkin::gem) data->KurangiGem(r.price);
            else data->KurangiFish(r.price);
            // The price is taken and the collection updated in memory first, so one Save writes
            // both together.
            data->SetCollection(flags);
            data->Save();
        }
        if (r.showEquip) r.showEquip();
        if (f) {
            f->Buy_Penguin(r.name, r.price, currency, ownedBefore);
            f->UpdateUserProperties();
        }
        PlayClip(kClipPurchase);
        bought = true;
    }
    // Bought or not, the record, its file and the cloud copy follow the owned flags (a purchase
    // saved them above already, and its save wrote the cloud).
    if (!bought) WriteCollection(flags);
    return bought;
}

// An empty catalogue also gives 0, which is then no valid index, so callers must check the count
// before using it.
int ClampedIndex(int index, int count) {
    if (index >= 0 && index < count) return index;
    if (count > 0) engine::LogWarning("[Shop] Skin index " + std::to_string(index) + " is not in the catalogue; showing the first skin");
    return 0;
}

}  // namespace penguin_shop

using namespace penguin_shop;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Null when the label or the child is missing; SetShown accepts that, so a scene without these
// icons still works.
engine::GameObject* ChildOf(ui::Text* text, const char* name) {
    if (!text) return nullptr;
    engine::Transform* t = text->transform().Find(name);
    return t ? t->gameObject() : nullptr;
}

// Passing true to the search includes inactive children, so a hidden display penguin is dressed
// too.
void Dress(const engine::Ref<engine::GameObject>& body, int index) {
    engine::GameObject* go = body.get();
    if (!go) return;
    if (LoadSkin* skin = go->GetComponentInChildren<LoadSkin>(true)) skin->Change(index);
    else engine::LogError("[Shop] Display penguin " + go->name() + " has no LoadSkin");
}

}  // namespace

void ShopManager::Start() {
    CheckBooted();
    if (DATA* data = DATA::instance.get()) {
        fish = data->GetFish();
        gem = data->GetGem();
    }
    ShowBalances();
    Catalogue c = CopyCatalogue();
    namas = std::move(c.namas);
    chars = std::move(c.chars);
    prices = std::move(c.prices);
    typeSkins = std::move(c.typeSkins);
    maxChar = static_cast<int32_t>(chars.size());
    currentChar = prefs::PlayerPrefs::GetInt("currentChar", 0);
    // The stored choice may lie outside this catalogue. currentChar keeps the raw value, and only
    // currentOpt is used for indexing.
    currentOpt = ClampedIndex(currentChar, maxChar);
    SyncStatus();
    // Set even for an empty catalogue, so a later OnEnable still refreshes the balances.
    started_ = true;
    if (maxChar == 0) return;
    ChangeSkin();
    if (currentOpt == 0) SetShown(btPrev.get(), false);
    if (FirebaseManager* f = FirebaseManager::f.get()) f->View_Char();
}

void ShopManager::OnEnable() {
    // Before Start has run there is no catalogue copy, and reading the flags with maxChar unset
    // would be pointless.
    if (!started_) return;
    // The carousel may have bought in the meantime: its purchases are in the stores.
    if (DATA* data = DATA::instance.get()) {
        fish = data->GetFish();
        gem = data->GetGem();
    }
    ShowBalances();
    SyncStatus();
    if (maxChar > 0) ChangeSkin();
}

void ShopManager::SyncStatus() { charStatus = LoadOwnedFlags(maxChar, &storedTail_); }

bool ShopManager::Owned(int index) const {
    return index >= 0 && index < static_cast<int>(charStatus.size()) && charStatus[index];
}

// The record's balance wins over the local copies, which are shown only when there is no record.
void ShopManager::ShowBalances() {
    DATA* data = DATA::instance.get();
    if (txtGem) txtGem->setText(std::to_string(data ? data->GetGem() : gem));
    if (txtCoin) txtCoin->setText(std::to_string(data ? data->GetFish() : fish));
}

// Redraws everything that depends on currentOpt. It hides an arrow at the end of the list but
// shows none; NextChar and PrevChar bring back the opposite one.
void ShopManager::ChangeSkin(const std::string&) {
    if (currentOpt < 0 || currentOpt >= maxChar) return;
    if (nama) nama->setText(namas[currentOpt]);
    if (currentOpt == 0) SetShown(btPrev.get(), false);
    else if (currentOpt == maxChar - 1) SetShown(btNext.get(), false);
    Dress(red, currentOpt);
    Dress(blue, currentOpt);

    bool owned = Owned(currentOpt);
    bool gemPrice = typeSkins[currentOpt] == SkinSO::TypeSkin::gem;
    // This sprite is also state: ChooseChar compares it with btok to decide between equipping and
    // buying.
    if (spr) spr->setSprite(owned ? btok : btbuy);
    if (txtPrice) txtPrice->setText(owned ? "" : std::to_string(prices[currentOpt]));
    SetShown(ChildOf(txtPrice.get(), "imgGem"), !owned && gemPrice);
    SetShown(ChildOf(txtPrice.get(), "imgFish"), !owned && !gemPrice);
    SetShown(btTrial.get(), !owned);
    if (ui::Image* button = spr.get()) {
        engine::Vector3 p = button->transform().localPosition();
        // An owned skin has no trial button, so the action button takes a different position.
        p.x = owned ? kActionXOwned : kActionXWithTrial;
        button->transform().setLocalPosition(p);
    }
}

void ShopManager::NextChar() {
    if (currentOpt >= maxChar - 1) return;
    ++currentOpt;
    ChangeSkin();
    // After a step forward there is always an earlier skin. With three skins, moving from 0 to 1
    // shows this arrow, and moving on to 2 hides the other one in ChangeSkin.
    SetShown(btPrev.get(), true);
}

void ShopManager::PrevChar() {
    if (currentOpt <= 0) return;
    --currentOpt;
    ChangeSkin();
    SetShown(btNext.get(), true);
}

// Any sprite other than btok, or no button image at all, leads to BuyChar, which does its own
// ownership check.
void ShopManager::ChooseChar() {
    if (!spr || spr->sprite() != btok) {
        BuyChar();
        return;
    }
    if (!Owned(currentOpt)) {
        // Equipping would hand out a skin that was never paid for.
        engine::LogWarning("[Shop] Skin " + std::to_string(currentOpt) + " is not owned; it cannot be equipped");
        ChangeSkin();
        return;
    }
    EquipAndLeave(currentOpt);
}

void ShopManager::BuyChar() {
    if (currentOpt < 0 || currentOpt >= maxChar) return;
    if (Owned(currentOpt)) {
        // Paying again for an owned skin would only lose currency.
        engine::LogInfo("[Shop] " + namas[currentOpt] + " is already owned; nothing to pay");
        ChangeSkin();
        return;
    }
    PurchaseRequest r;
    r.index = currentOpt;
    r.name = namas[currentOpt];
    r.price = prices[currentOpt];
    r.type = typeSkins[currentOpt];
    // The local copy that matches the skin's currency; lowerCopy below reduces the same one, so a
    // second purchase is checked against what is left.
    r.balance = r.type == SkinSO::TypeSkin::gem ? gem : fish;
    r.lowerCopy = [this, price = r.price, gemPrice = r.type == SkinSO::TypeSkin::gem] {
        (gemPrice ? gem : fish) -= price;
    };
    // Purchase calls both callbacks before it returns and does not keep them, so capturing this is
    // enough.
    r.showEquip = [this] {
        if (spr) spr->setSprite(btok);
        if (txtPrice) txtPrice->setText("");
        SetShown(ChildOf(txtPrice.get(), "imgGem"), false);
        SetShown(ChildOf(txtPrice.get(), "imgFish"), false);
    };
    Purchase(r, charStatus, storedTail_);
    // Redrawn after a refusal as well, so the numbers on screen match the record either way.
    ShowBalances();
}

void ShopManager::TrialMode() {
    Ads* ads = Ads::ads.get();
    if (!ads) {
        engine::LogWarning("[Shop] No advert manager; the trial is not offered");
        return;
    }
    if (!ads->CheckRewardReady()) return;
    engine::Ref<ShopManager> self(this);
    // The shop may be gone by the time the reward arrives, hence the test of self. The trial uses
    // the skin selected at that moment, not the one shown when the button was pressed.
    ads->ShowRewardedAd([self] {
        if (self) self->GotoTrial();
    });
}

void ShopManager::GotoTrial() { StartTrial(currentOpt); }

void ShopManager::BackMenu() { engine::SceneManager::LoadScene("Menu"); }
