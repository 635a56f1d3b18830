// The game's side of the store's in-app purchases: two non-consumable offers, either of which
// sets the save record's purchase flag (which hides the VIP offer). The scene's buttons call the
// set-up and the two buys; the store's purchasing library calls the listener operations back.
// A purchase is confirmed to the store once its grant is saved; one whose grant could not be
// saved stays pending and comes back at the next start. No receipt is validated.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/store.h"

class IAPGoogle : public engine::Component, public sdk::DetailedStoreListener {
  public:
    // Empty until the store reports that it is initialised.
    std::shared_ptr<sdk::StoreController> m_StoreController;
    // The environment the online services core is initialised for.
    static constexpr const char* k_Environment = "IAP";
    std::string vip = "0_vip";
    std::string termurah = "000_termurah";
    int32_t m_DiamondCount = 0;

    // Store listener.
    void OnPurchaseFailed(const sdk::Product& product, const sdk::PurchaseFailureDescription& failureDescription) override;
    void OnInitialized(std::shared_ptr<sdk::StoreController> controller,
                       std::shared_ptr<sdk::ExtensionProvider> extensions) override;
    void OnInitializeFailed(sdk::InitializationFailureReason error) override;
    void OnInitializeFailed(sdk::InitializationFailureReason error, const std::optional<std::string>& message) override;
    sdk::PurchaseProcessingResult ProcessPurchase(const sdk::PurchaseEventArgs& args) override;
    void OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason failureReason) override;

    // Nothing happens on the first frame: the scene decides when purchasing is set up.
    void Start() override {}

    // Declares both products as non-consumables and initialises purchasing with this listener.
    void InitializePurchasing();
    // Start the purchase of `vip` / `termurah`. Before the store is initialised they log a
    // warning and do nothing.
    void Buy();
    void BuyTermurah();
    // Initialises the online services core for k_Environment; `onSuccess` runs when that
    // succeeded, `onError` gets the message when it failed or could not even start.
    void Initialize(std::function<void()> onSuccess, std::function<void(const std::string&)> onError);
    void OnSuccess();
    void OnError(const std::string& message);
    // Sets the save record's purchase flag and saves; false (logged) if it is not on disk.
    bool AddGold();
    // Runs after a purchase of either offer was recorded (the scene closes the offer and says so).
    std::function<void()> onPurchased;
    void BuyDiamond();
    void AddDiamond();

  private:
    void StartPurchase(const std::string& productId);
};
