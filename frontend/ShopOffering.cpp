/*
 * Trades fish for gems and back in two steps joined by currentBuy. Buy reads the rate from the
 * pressed button's name, checks the balance that pays and, if it suffices, opens the notice and
 * remembers the name. Confirming the notice runs the action registered in Awake, which reaches
 * BufConfirm; that parses the remembered name again, moves both balances in the save record and
 * saves.
 */
#include "frontend/ShopOffering.h"

#include <charconv>
#include <vector>

#include "core/DATA.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "frontend/CurrencyUI.h"
#include "platform/ui/text.h"
#include "services/PlayGamesManager.h"

engine::Instance<ShopOffering> ShopOffering::Instance;

namespace {

constexpr const char* kConfirmType = "offering";

// Empty parts are kept and the loop runs one step past the end to push the last part, so the
// result has at least one element and Buy may call front(). "Gem--5-200" gives four parts, which
// ParseOffer refuses.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// A whole decimal number of at least 0 (a negative amount would turn an offer around).
bool ParseCount(const std::string& s, int32_t& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check refuses trailing text such as "10x"; a number too large for int32_t fails
    // through ec.
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

void ShowNotice(const std::string& text, bool ask) {
    if (Notice* n = Notice::Instance.get()) n->Show(ShopOffering::kTitle, text, ask, ask ? kConfirmType : "");
    else engine::LogError("[Exchange] No notice box to say: " + text);
}

}  // namespace

std::optional<ShopOffering::Offer> ShopOffering::ParseOffer(const std::string& name) {
    std::vector<std::string> parts = Split(name, '-');
    if (parts.size() != 3) return std::nullopt;
    Offer o;
    o.kind = parts[0];
    if (!ParseCount(parts[1], o.amount) || !ParseCount(parts[2], o.price)) return std::nullopt;
    return o;
}

void ShopOffering::Awake() {
    Instance = this;
    Notice::SetConfirmAction(kConfirmType, [] {
        if (ShopOffering* s = ShopOffering::Instance.get()) s->BufConfirm();
    });
}

void ShopOffering::OnDestroy() {
    // An instance that has already been replaced must not remove the action its successor
    // registered.
    if (Instance.get() == this) Notice::ClearConfirmAction(kConfirmType);
}

void ShopOffering::Buy(engine::GameObject* go) {
    if (!go) return;
    const std::string name = go->name();
    std::string kind = Split(name, '-').front();
    if (kind != "Fish" && kind != "Gem") {
        SetCurrency();
        return;
    }
    std::optional<Offer> offer = ParseOffer(name);
    DATA* data = DATA::instance.get();
    if (!offer || !data) {
        // A button whose name does not carry a rate cannot be priced; nothing is offered.
        engine::LogError(offer ? "[Exchange] No save record; nothing can be exchanged"
                               : "[Exchange] The offer \"" + name + "\" is not of the form kind-amount-price");
        currentBuy.clear();
        SetCurrency();
        return;
    }
    bool fish = offer->kind == "Fish";
    // The price is paid in the other currency: "Fish-100-10" needs 10 gems, so a balance of 9 is
    // refused.
    int32_t balance = fish ? data->GetGem() : data->GetFish();
    if (balance < offer->price) {
        ShowNotice(fish ? kGemsShort : kFishShort, false);
        currentBuy.clear();
    } else {
        ShowNotice(kAsk, true);
        currentBuy = name;
    }
    SetCurrency();
}

// With 50 fish and 30 gems, "Fish-100-10" leaves 150 and 20. An empty currentBuy parses to no
// offer and moves nothing.
void ShopOffering::BufConfirm() {
    std::optional<Offer> offer = ParseOffer(currentBuy);
    DATA* data = DATA::instance.get();
    if (offer && data && (offer->kind == "Fish" || offer->kind == "Gem")) {
        bool fish = offer->kind == "Fish";
        if (fish) {
            data->savedata.fish += offer->amount;
            data->savedata.gem -= offer->price;
        } else {
            data->savedata.gem += offer->amount;
            data->savedata.fish -= offer->price;
        }
        data->Save();
        if (CurrencyUI* anim = CurrencyUI::instance.get()) anim->RunAnim(fish ? "fish" : "gem");
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(fish ? kClipFish : kClipGem);
    }
    if (PlayGamesManager* pg = PlayGamesManager::Instance.get(); pg && pg->loginPlaygames) pg->OpenSavedGame();
    // Clearing the offer keeps a repeated confirmation from charging twice.
    currentBuy.clear();
    SetCurrency();
}

void ShopOffering::SetCurrency() {
    DATA* data = DATA::instance.get();
    if (!data) return;
    if (txtGem) txtGem->setText(std::to_string(data->GetGem()));
    if (txtFish) txtFish->setText(std::to_string(data->GetFish()));
}
