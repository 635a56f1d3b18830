/*
 * Sells two one-time store products and marks a purchase in the save data. Initialize starts the
 * online services core and reports the outcome through its callbacks; InitializePurchasing
 * registers the products and passes this object to the store as the receiver of its answers.
 * OnInitialized delivers the controller that StartPurchase needs; until then purchase attempts are
 * logged and dropped. A purchase comes back through ProcessPurchase, which grants it with AddGold
 * and tells the store whether it is finished.
 */
#include "services/IAPGoogle.h"

#include <exception>
#include <optional>

#include "core/DATA.h"
#include "platform/engine/task.h"
#include "platform/sdk/services_core.h"

namespace {

// Awaits the services core's initialisation, then runs `onSuccess` if it succeeded or `onError`
// with the failure's message if it did not.
engine::Task<> AfterServicesCore(engine::Task<> initialization, engine::Ref<IAPGoogle> self,
                                 std::function<void()> onSuccess,
                                 std::function<void(const std::string&)> onError) {
    // Set only when the wait threw. The optional keeps an exception with an empty message distinct
    // from success, which a test for an empty string would not.
    std::optional<std::string> failure;
    try {
        co_await initialization;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    // The callbacks may refer to the component, so neither runs if it was destroyed during the
    // wait; a failure is not logged then either.
    if (!self) co_return;
    if (failure) {
        engine::LogWarning("IAP: the services core did not initialise: " + *failure);
        if (onError) onError(*failure);
        co_return;
    }
    if (onSuccess) onSuccess();
}

}  // namespace

void IAPGoogle::InitializePurchasing() {
    auto builder = sdk::ConfigurationBuilder::Instance(sdk::StandardPurchasingModule::Instance());
    builder.AddProduct(vip, sdk::ProductType::NonConsumable);
    builder.AddProduct(termurah, sdk::ProductType::NonConsumable);
    sdk::Purchasing::Initialize(*this, builder);
}

void IAPGoogle::Buy() { StartPurchase(vip); }

void IAPGoogle::BuyTermurah() { StartPurchase(termurah); }

void IAPGoogle::StartPurchase(const std::string& productId) {
    if (!m_StoreController) {
        engine::LogWarning("IAP: purchasing is not initialised; " + productId + " cannot be bought yet");
        return;
    }
    m_StoreController->InitiatePurchase(productId);
}

// Failures reach onError by two routes: an exception thrown while the task is being created is
// caught here, one that surfaces during the wait is caught in AfterServicesCore.
void IAPGoogle::Initialize(std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    try {
        sdk::InitializationOptions options;
        options.environmentName = k_Environment;
        engine::Task<> initialization =
            engine::Engine::Current().Service<sdk::ServicesCore>().InitializeAsync(options);
        // onSuccess is moved but onError is copied, because the catch blocks below still need it
        // if this call throws.
        AfterServicesCore(std::move(initialization), engine::Ref<IAPGoogle>(this), std::move(onSuccess),
                          onError);
    } catch (const std::exception& e) {
        if (onError) onError(e.what());
    } catch (...) {
        if (onError) onError("unknown error");
    }
}

void IAPGoogle::OnSuccess() { engine::LogInfo("IAP: the online services are initialised"); }

void IAPGoogle::OnError(const std::string& message) {
    engine::LogError("IAP: the online services could not be initialised: " + message + ".");
}

void IAPGoogle::OnInitialized(std::shared_ptr<sdk::StoreController> controller,
                              std::shared_ptr<sdk::ExtensionProvider> /*extensions*/) {
    engine::LogInfo("IAP: purchasing is initialised");
    m_StoreController = std::move(controller);
}

void IAPGoogle::OnInitializeFailed(sdk::InitializationFailureReason error) { OnInitializeFailed(error, std::nullopt); }

void IAPGoogle::OnInitializeFailed(sdk::InitializationFailureReason error, const std::optional<std::string>& message) {
    std::string line = std::string("IAP: purchasing failed to initialise. Reason: ") +
                       sdk::InitializationFailureReasonName(error);
    if (message) line += " More details: " + *message;
    engine::LogWarning(line);
}

sdk::PurchaseProcessingResult IAPGoogle::ProcessPurchase(const sdk::PurchaseEventArgs& args) {
    const std::string& id = args.purchasedProduct.definition.id;
    // Confirmed only once the grant is on disk: a purchase whose grant could not be saved stays
    // pending, and the store hands it over again at the next start.
    bool offer = id == vip || id == termurah;
    if (offer && !AddGold()) {
        engine::LogWarning("Purchase of " + id + " kept pending: its grant could not be saved");
        return sdk::PurchaseProcessingResult::Pending;
    }
    engine::LogInfo("Purchase Complete - Product: " + id);
    // Runs after the grant was saved, so a listener already finds the purchase flag set; a
    // purchase kept pending does not get here.
    if (offer && onPurchased) onPurchased();
    return sdk::PurchaseProcessingResult::Complete;
}

void IAPGoogle::OnPurchaseFailed(const sdk::Product& product, const sdk::PurchaseFailureDescription& failureDescription) {
    engine::LogWarning("Purchase failed - Product: '" + product.definition.id + "', PurchaseFailureReason: " +
                       sdk::PurchaseFailureReasonName(failureDescription.reason) +
                       " Purchase failure details: " + failureDescription.message);
}

void IAPGoogle::OnPurchaseFailed(const sdk::Product& product, sdk::PurchaseFailureReason failureReason) {
    engine::LogWarning("Purchase failed - Product: '" + product.definition.id + "', PurchaseFailureReason: " +
                       sdk::PurchaseFailureReasonName(failureReason));
}

// True only when Save reports success. Without a DATA object it answers false, so ProcessPurchase
// keeps the purchase pending instead of confirming one that was recorded nowhere.
bool IAPGoogle::AddGold() {
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("IAP: no save record to mark the purchase in");
        return false;
    }
    // Setting a flag instead of adding to a count means that a purchase handed over twice ends in
    // the same state. The flag stays set in memory even when Save then fails.
    data->savedata.purchase = true;
    return data->Save();
}

void IAPGoogle::BuyDiamond() {}

void IAPGoogle::AddDiamond() { m_DiamondCount += 1; }
