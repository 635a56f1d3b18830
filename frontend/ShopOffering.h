// The currency exchange: offer buttons named "<kind>-<gained>-<price>" ("Fish-100-10" buys 100
// fish for 10 gems, "Gem-5-200" buys 5 gems for 200 fish). A press asks for confirmation through
// the notice ("offering"); the confirmation moves the balances, saves and lets the coins fly.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace ui {
class Text;
}

class ShopOffering : public engine::Component {
public:
    static engine::Instance<ShopOffering> Instance;

    inline static constexpr const char* kTitle = "Notice!";
    inline static constexpr const char* kAsk = "Are you sure?";
    inline static constexpr const char* kGemsShort = "Your gems is not enough!";
    inline static constexpr const char* kFishShort = "Your fish is not enough!";
    static constexpr int kClipFish = 10;
    static constexpr int kClipGem = 11;

    engine::Ref<engine::GameObject> panel, btnOffering;  // read by nothing
    engine::Ref<ui::Text> txtGem, txtFish;               // balances
    std::string currentBuy;                              // the offer awaiting confirmation

    // One offer read from a button name; empty when the name is not "<kind>-<int>-<int>".
    struct Offer {
        std::string kind;
        int32_t amount = 0;
        int32_t price = 0;
    };
    static std::optional<Offer> ParseOffer(const std::string& name);

    void Awake() override;
    void OnDestroy() override;

    // Every offer button passes itself.
    void Buy(engine::GameObject* go);
    // The player confirmed the pending offer.
    void BufConfirm();
    void SetCurrency();
};
