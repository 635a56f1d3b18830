// The store purchasing SDK stand-in (one per engine: engine.Service<sdk::Store>(), or
// sdk::Purchasing::Initialize on the current engine). From the game's side it behaves like a
// phone store's purchasing library:
//   - the game declares its products (id and type) and initialises purchasing with a listener;
//     the store answers on the main thread, on a later frame: OnInitialized with a controller, or
//     OnInitializeFailed;
//   - right after a successful initialisation every purchase the store still holds for a declared
//     product is handed to ProcessPurchase again: owned non-consumables and subscriptions (the
//     restore a reinstalled app gets) and purchases the game never confirmed;
//   - InitiatePurchase opens a drawn purchase dialog ("StorePurchaseDialog" with the buttons
//     "StoreBuyButton" and "StoreCancelButton", which headless scripts can click); Buy leads to
//     ProcessPurchase, Cancel to OnPurchaseFailed(UserCancelled);
//   - purchases are kept in "store_purchases.json" in the data folder, rewritten atomically: a
//     purchase that cannot be recorded fails instead of being delivered;
//   - settings make initialisation or purchases fail, or answer the dialog at once.
// Everything runs on the main thread; settings are changed between frames.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace sdk {

enum class ProductType { Consumable, NonConsumable, Subscription };
const char* ProductTypeName(ProductType type);

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// What the store's catalogue says about a product.
struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedDescription;
    std::string localizedPriceString;  // e.g. "US$0.99"
    std::string isoCurrencyCode;       // e.g. "USD"
    int64_t priceMicros = 0;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // A purchase the store holds for it: its transaction and receipt (a JSON text).
    bool hasReceipt = false;
    std::string transactionID;
    std::string receipt;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
const char* InitializationFailureReasonName(InitializationFailureReason reason);

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

struct PurchaseFailureDescription {
    std::string productId;
    PurchaseFailureReason reason = PurchaseFailureReason::Unknown;
    std::string message;
};

enum class PurchaseProcessingResult { Complete, Pending };

struct PurchaseEventArgs {
    Product purchasedProduct;
};

class Store;

// Store-specific extensions; the stand-in has none.
class ExtensionProvider {};

// The handle the game buys through; given to OnInitialized. Main thread.
class StoreController {
  public:
    explicit StoreController(Store& store) : store_(store) {}
    // The declared products as the store knows them now.
    std::vector<Product> products() const;
    // The declared product with that id, or none.
    std::optional<Product> WithID(const std::string& productId) const;
    // Starts a purchase; the answer comes to the listener on a later frame.
    void InitiatePurchase(const std::string& productId);
    // Completes a purchase that ProcessPurchase answered Pending.
    void ConfirmPendingPurchase(const Product& product);

  private:
    Store& store_;
};

// The basic listener. The store never calls it from inside the call that caused the answer.
class StoreListener {
  public:
    StoreListener() : alive_(std::make_shared<int>(0)) {}
    StoreListener(const StoreListener&) = delete;
    StoreListener& operator=(const StoreListener&) = delete;
    virtual ~StoreListener() = default;

    virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<ExtensionProvider> extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason error, const std::optional<std::string>& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason failureReason) = 0;

    // Expires when the listener is destroyed; the store drops answers meant for a dead listener.
    std::weak_ptr<int> aliveToken() const { return alive_; }

  private:
    std::shared_ptr<int> alive_;
};

// The detailed listener: purchase failures come with a description instead of a bare reason.
class DetailedStoreListener : public StoreListener {
  public:
    using StoreListener::OnPurchaseFailed;
    virtual void OnPurchaseFailed(const Product& product, const PurchaseFailureDescription& failureDescription) = 0;
};

// The store's standard purchasing module (the only one there is here).
struct StandardPurchasingModule {
    static StandardPurchasingModule Instance() { return {}; }
    std::string storeName = "SnowvaultStore";
};

class ConfigurationBuilder {
  public:
    static ConfigurationBuilder Instance(const StandardPurchasingModule& module) { return ConfigurationBuilder(module); }
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }
    const StandardPurchasingModule& module() const { return module_; }

  private:
    explicit ConfigurationBuilder(StandardPurchasingModule module) : module_(std::move(module)) {}
    StandardPurchasingModule module_;
    std::vector<ProductDefinition> products_;
};

// How the purchase dialog is answered.
enum class PurchaseAnswer {
    Ask,      // the dialog waits for a click on Buy or Cancel
    Confirm,  // no dialog: every purchase is confirmed on the next frame
    Cancel    // no dialog: every purchase is cancelled on the next frame
};

// Test and demo settings; change them on the main thread, between frames.
struct StoreSettings {
    PurchaseAnswer answer = PurchaseAnswer::Ask;
    // The next n confirmed purchases fail with `purchaseFailure` (the player is not charged).
    int failNextPurchases = 0;
    PurchaseFailureReason purchaseFailure = PurchaseFailureReason::PaymentDeclined;
    // Initialisation fails with this reason (and message, when set).
    std::optional<InitializationFailureReason> initializeFailure;
    std::optional<std::string> initializeFailureMessage;
    // Product ids the store does not offer (declared, but not available to purchase).
    std::vector<std::string> unavailableProducts;
    // Titles and prices by product id; a product without an entry shows its id and "US$0.99".
    std::map<std::string, ProductMetadata> catalogue;
};

// One purchase the store holds, as kept on disk.
struct StorePurchase {
    std::string productId;
    std::string transactionId;
    ProductType type = ProductType::Consumable;
    bool pending = true;  // not yet confirmed by the game
    bool operator==(const StorePurchase&) const = default;
};

class StoreDialog;

class Store {
  public:
    static constexpr const char* kFileName = "store_purchases.json";

    explicit Store(engine::Engine& engine);
    ~Store();

    StoreSettings& settings() { return settings_; }

    // Starts initialisation with `listener` (which replaces an earlier one); the answer comes on
    // a later frame. A listener destroyed meanwhile gets nothing.
    void Initialize(StoreListener& listener, const ConfigurationBuilder& builder);
    bool initialized() const { return static_cast<bool>(controller_); }

    // Every purchase the store holds (owned and pending), oldest first.
    const std::vector<StorePurchase>& purchases();
    // True when a confirmed non-consumable or subscription with that id is held.
    bool Owns(const std::string& productId);
    // The dialog showing now, or null.
    StoreDialog* dialog() const;
    std::filesystem::path filePath() const;
    // Counts since the service started.
    int purchasesStarted() const { return purchasesStarted_; }
    int purchasesDelivered() const { return purchasesDelivered_; }
    int purchasesFailed() const { return purchasesFailed_; }

    // ---- used by StoreController and StoreDialog ----
    std::vector<Product> Products();
    std::optional<Product> ProductWithId(const std::string& productId);
    void InitiatePurchase(const std::string& productId);
    void ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId);
    void DialogAnswered(StoreDialog& dialog, bool confirmed);

  private:
    struct Listener {
        StoreListener* listener = nullptr;
        std::weak_ptr<int> alive;
        bool live() const { return listener && !alive.expired(); }
    };

    void EnsureLoaded();
    bool Persist();
    void AnswerInitialize(Listener target, std::vector<ProductDefinition> definitions);
    void Confirm(const std::string& productId);
    void Deliver(const StorePurchase& purchase);
    void Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& message);
    Product Describe(const ProductDefinition& definition);
    StorePurchase* Find(const std::string& productId, const std::string& transactionId);
    StorePurchase* Held(const std::string& productId);
    const ProductDefinition* Declared(const std::string& productId) const;

    engine::Engine& engine_;
    StoreSettings settings_;
    Listener listener_;
    std::vector<ProductDefinition> declared_;
    std::shared_ptr<StoreController> controller_;
    bool loaded_ = false;
    bool recordBlocked_ = false;
    uint64_t nextTransaction_ = 1;
    std::vector<StorePurchase> purchases_;
    engine::Ref<StoreDialog> dialog_;
    int purchasesStarted_ = 0;
    int purchasesDelivered_ = 0;
    int purchasesFailed_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for answers posted to later frames
};

// The SDK's process-level call, on the current engine's store. Main thread.
namespace Purchasing {
void Initialize(StoreListener& listener, const ConfigurationBuilder& builder);
}  // namespace Purchasing

}  // namespace sdk
