/*
 * Runs a store inside the process: products are declared, bought through a dialog or a preset
 * answer, recorded in a JSON file and handed to the game's listener. Initialize comes first, since
 * purchases are refused until its posted answer has created the controller. A purchase is written
 * as pending before the listener sees it, and ConfirmPendingPurchase ends that state, either at
 * once when the listener answers Complete or later when the game asks. Posted calls carry a weak
 * token, so work queued for a destroyed store is dropped.
 */
#include "platform/sdk/store.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/prefs/files.h"
#include "platform/sdk/store_dialog.h"

namespace sdk {

namespace {

using nlohmann::json;

constexpr const char* kDefaultPrice = "US$0.99";
// The default price in millionths of a currency unit: 990000 / 1000000 = 0.99. It has to agree
// with the text above.
constexpr int64_t kDefaultPriceMicros = 990000;

// The inverse of ProductTypeName, by exact match. Unknown text gives nullopt, which makes
// EnsureLoaded reject the whole record.
std::optional<ProductType> ParseType(const std::string& text) {
    for (ProductType t : {ProductType::Consumable, ProductType::NonConsumable, ProductType::Subscription})
        if (text == ProductTypeName(t)) return t;
    return std::nullopt;
}

// Decides what confirmation does: a durable purchase stays in the record as owned, a consumable is
// removed from it.
bool Durable(ProductType type) { return type != ProductType::Consumable; }

// Runs a listener call; a listener that throws is logged and answers `fallback`.
template <class F, class R>
R Guarded(const std::string& what, F&& fn, R fallback) {
    // Stops exceptions of the game from unwinding through the store's own steps. Callers whose
    // callback returns nothing wrap it in a lambda that returns 0, as a value is needed here.
    try {
        return fn();
    } catch (const std::exception& e) {
        engine::LogError("store: the game's " + what + " failed: " + e.what());
    } catch (...) {
        engine::LogError("store: the game's " + what + " failed");
    }
    return fallback;
}

}  // namespace

// Persist writes these names into the record and ParseType reads them back, so renaming one makes
// existing records unreadable.
const char* ProductTypeName(ProductType type) {
    switch (type) {
        case ProductType::Consumable: return "Consumable";
        case ProductType::NonConsumable: return "NonConsumable";
        case ProductType::Subscription: return "Subscription";
    }
    return "Consumable";
}

const char* InitializationFailureReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

// ---------------------------------------------------------------- controller and builder

std::vector<Product> StoreController::products() const { return store_.Products(); }

std::optional<Product> StoreController::WithID(const std::string& productId) const {
    return store_.ProductWithId(productId);
}

void StoreController::InitiatePurchase(const std::string& productId) { store_.InitiatePurchase(productId); }

void StoreController::ConfirmPendingPurchase(const Product& product) {
    // Both the id and the transaction must match, so the product has to come from the delivery or
    // be fetched while the purchase is held. One fetched before the purchase carries no matching
    // transaction.
    store_.ConfirmPendingPurchase(product.definition.id, product.transactionID);
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
    if (id.empty()) {
        engine::LogError("store: a product without an id is not declared");
        return *this;
    }
    // Declaring an id again changes its type in place, which keeps ids unique and the first
    // declaration's position.
    for (ProductDefinition& p : products_)
        if (p.id == id) {
            p.type = type;
            return *this;
        }
    products_.push_back({id, type});
    return *this;
}

// ---------------------------------------------------------------- store

Store::Store(engine::Engine& engine) : engine_(engine) {}

Store::~Store() = default;

std::filesystem::path Store::filePath() const { return engine_.dataDir() / kFileName; }

void Store::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing or unreadable file is not tried again on every call.
    loaded_ = true;
    std::optional<std::string> text = prefs::ReadFile(filePath());
    if (!text) return;
    try {
        json doc = json::parse(*text);
        // Entries go into a local list first: an exception halfway through leaves purchases_ and
        // nextTransaction_ untouched.
        std::vector<StorePurchase> read;
        uint64_t next = doc.at("nextTransaction").get<uint64_t>();
        for (const json& p : doc.at("purchases")) {
            std::optional<ProductType> type = ParseType(p.at("type").get<std::string>());
            if (!type) throw std::runtime_error("unknown product type");
            read.push_back({p.at("productId").get<std::string>(), p.at("transactionId").get<std::string>(), *type,
                            p.at("pending").get<bool>()});
        }
        purchases_ = std::move(read);
        // A stored 0 is raised to 1, so numbering never starts below SV.1.
        nextTransaction_ = std::max<uint64_t>(next, 1);
    } catch (const std::exception& e) {
        // Kept aside rather than overwritten: it may be the only record of what was bought.
        engine::LogError(std::string("store: the purchase record cannot be read (") + e.what() + "); set aside");
        // A record that cannot be set aside is never overwritten: nothing is recorded over it.
        if (!prefs::KeepAside(filePath())) recordBlocked_ = true;
    }
}

bool Store::Persist() {
    if (recordBlocked_) {
        engine::LogError("store: the unreadable purchase record is still in the way; nothing is recorded");
        return false;
    }
    json list = json::array();
    for (const StorePurchase& p : purchases_)
        list.push_back({{"productId", p.productId},
                        {"transactionId", p.transactionId},
                        {"type", ProductTypeName(p.type)},
                        {"pending", p.pending}});
    // The counter is saved with the list so that a restart does not hand out an old id again: once
    // SV.1 is recorded, the file holds nextTransaction 2. The whole record is rewritten each time.
    json doc = {{"nextTransaction", nextTransaction_}, {"purchases", list}};
    return prefs::WriteFileAtomic(filePath(), doc.dump(2) + "\n");
}

const std::vector<StorePurchase>& Store::purchases() {
    EnsureLoaded();
    return purchases_;
}

// A pending purchase does not count as owned, and neither does a consumable.
bool Store::Owns(const std::string& productId) {
    EnsureLoaded();
    return std::any_of(purchases_.begin(), purchases_.end(), [&](const StorePurchase& p) {
        return p.productId == productId && Durable(p.type) && !p.pending;
    });
}

StoreDialog* Store::dialog() const { return dialog_.get(); }

// The pointer refers into declared_, which a later successful initialisation replaces, so use it
// at once and do not keep it.
const ProductDefinition* Store::Declared(const std::string& productId) const {
    for (const ProductDefinition& d : declared_)
        if (d.id == productId) return &d;
    return nullptr;
}

StorePurchase* Store::Find(const std::string& productId, const std::string& transactionId) {
    for (StorePurchase& p : purchases_)
        if (p.productId == productId && p.transactionId == transactionId) return &p;
    return nullptr;
}

// Returns the oldest held purchase of the product, pending or not. The pointer is good only until
// purchases_ grows or shrinks.
StorePurchase* Store::Held(const std::string& productId) {
    for (StorePurchase& p : purchases_)
        if (p.productId == productId) return &p;
    return nullptr;
}

Product Store::Describe(const ProductDefinition& definition) {
    Product product;
    product.definition = definition;
    auto it = settings_.catalogue.find(definition.id);
    // A product without a catalogue entry can still be shown and bought: its id serves as the
    // title, with the default price.
    if (it != settings_.catalogue.end()) {
        product.metadata = it->second;
    } else {
        product.metadata.localizedTitle = definition.id;
        product.metadata.localizedPriceString = kDefaultPrice;
        product.metadata.isoCurrencyCode = "USD";
        product.metadata.priceMicros = kDefaultPriceMicros;
    }
    const auto& off = settings_.unavailableProducts;
    product.availableToPurchase = std::find(off.begin(), off.end(), definition.id) == off.end();
    // The receipt reflects what is held now. A consumable loses it on confirmation, because its
    // entry is erased.
    if (StorePurchase* held = Held(definition.id)) {
        product.hasReceipt = true;
        product.transactionID = held->transactionId;
        product.receipt = json{{"Store", StandardPurchasingModule::Instance().storeName},
                               {"TransactionID", held->transactionId},
                               {"ProductID", held->productId}}
                              .dump();
    }
    return product;
}

std::vector<Product> Store::Products() {
    EnsureLoaded();
    std::vector<Product> out;
    for (const ProductDefinition& d : declared_) out.push_back(Describe(d));
    return out;
}

std::optional<Product> Store::ProductWithId(const std::string& productId) {
    EnsureLoaded();
    if (const ProductDefinition* d = Declared(productId)) return Describe(*d);
    return std::nullopt;
}

void Store::Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    EnsureLoaded();
    if (listener_.live() && listener_.listener != &listener)
        engine::LogWarning("store: initialised again; the new listener replaces the old one");
    // The raw pointer is stored with the listener's alive token, so that live() can be checked
    // before the pointer is followed.
    listener_ = Listener{&listener, listener.aliveToken()};
    std::weak_ptr<int> alive = alive_;
    // The answer goes to the listener of this very call, even if another Initialize replaces
    // listener_ before the posted call runs.
    Listener target = listener_;
    // Copied so that the builder need not outlive this call.
    std::vector<ProductDefinition> definitions = builder.products();
    engine_.Post([this, alive, target, definitions = std::move(definitions)]() mutable {
        // Has to come before any use of this, since the store may be gone by the time the call
        // runs.
        if (alive.expired()) return;
        AnswerInitialize(target, std::move(definitions));
    });
}

void Store::AnswerInitialize(Listener target, std::vector<ProductDefinition> definitions) {
    if (!target.live()) {
        engine::LogWarning("store: the listener is gone; initialisation not answered");
        return;
    }
    StoreListener& l = *target.listener;
    std::optional<InitializationFailureReason> failure = settings_.initializeFailure;
    if (!failure) {
        const auto& off = settings_.unavailableProducts;
        // For an empty list any_of is false, so initialising with no products also fails with
        // NoProductsAvailable. One available product is enough to succeed.
        bool any = std::any_of(definitions.begin(), definitions.end(), [&](const ProductDefinition& d) {
            return std::find(off.begin(), off.end(), d.id) == off.end();
        });
        if (!any) failure = InitializationFailureReason::NoProductsAvailable;
    }
    // A failed answer returns before declared_ and controller_ are touched, so an earlier
    // successful initialisation stays in force.
    if (failure) {
        engine::LogWarning(std::string("store: initialisation failed: ") + InitializationFailureReasonName(*failure));
        std::optional<std::string> message = settings_.initializeFailure ? settings_.initializeFailureMessage
                                                                         : std::optional<std::string>();
        Guarded("OnInitializeFailed", [&] { l.OnInitializeFailed(*failure, message); return 0; }, 0);
        return;
    }
    // The products and the controller are in place before OnInitialized runs, so the listener can
    // already list products or start a purchase from inside it.
    declared_ = std::move(definitions);
    controller_ = std::make_shared<StoreController>(*this);
    engine::LogInfo("store: initialised with " + std::to_string(declared_.size()) + " products");
    auto controller = controller_;
    Guarded("OnInitialized", [&] { l.OnInitialized(controller, std::make_shared<ExtensionProvider>()); return 0; }, 0);
    // What the store still holds for a declared product goes to the game again: a reinstalled
    // app gets its non-consumables back, and an unconfirmed purchase is never lost.
    std::vector<StorePurchase> held;
    // Copies are collected first because Deliver may erase a confirmed consumable from purchases_,
    // which would break a loop running over it.
    for (const StorePurchase& p : purchases_)
        if (Declared(p.productId) && (p.pending || Durable(p.type))) held.push_back(p);
    for (const StorePurchase& p : held) {
        engine::LogInfo("store: restoring " + p.productId + " (" + p.transactionId + ")");
        Deliver(p);
    }
}

// Goes through the refusals first, then hands back an owned product, posts the preset answer or
// opens the dialog. Refusals go through Fail, so the caller gets no result here and hears of them
// through the listener.
void Store::InitiatePurchase(const std::string& productId) {
    EnsureLoaded();
    // Counts requests, including those refused below.
    ++purchasesStarted_;
    const ProductDefinition* definition = Declared(productId);
    if (!controller_ || !listener_.live()) {
        Fail(productId, PurchaseFailureReason::PurchasingUnavailable, "Purchasing is not initialised.");
        return;
    }
    if (!definition || !Describe(*definition).availableToPurchase) {
        Fail(productId, PurchaseFailureReason::ProductUnavailable, "The product is not available for purchase.");
        return;
    }
    if (dialog_) {
        Fail(productId, PurchaseFailureReason::ExistingPurchasePending, "Another purchase is in progress.");
        return;
    }
    // A confirmed consumable is no longer in the record, so it can be bought again; an unconfirmed
    // one blocks the next purchase of the same product.
    if (StorePurchase* held = Held(productId)) {
        if (held->pending) {
            Fail(productId, PurchaseFailureReason::ExistingPurchasePending,
                 "A purchase of this product waits for confirmation.");
            return;
        }
        if (Durable(held->type)) {
            // Already owned: the store hands the existing purchase back instead of charging again.
            engine::LogInfo("store: " + productId + " is already owned; handing the purchase back");
            // The posted call needs its own copy, since held points into purchases_, which can
            // change before a later frame.
            StorePurchase copy = *held;
            std::weak_ptr<int> alive = alive_;
            engine_.Post([this, alive, copy] {
                if (!alive.expired()) Deliver(copy);
            });
            return;
        }
    }
    switch (settings_.answer) {
        case PurchaseAnswer::Confirm:
        case PurchaseAnswer::Cancel: {
            bool confirm = settings_.answer == PurchaseAnswer::Confirm;
            std::weak_ptr<int> alive = alive_;
            engine_.Post([this, alive, productId, confirm] {
                if (alive.expired()) return;
                if (confirm) Confirm(productId);
                else Fail(productId, PurchaseFailureReason::UserCancelled, "The player cancelled the purchase.");
            });
            return;
        }
        case PurchaseAnswer::Ask: break;
    }
    engine::GameObject* go = engine::GameObject::Create("StorePurchaseDialog");
    // The dialog has to survive a scene change, because further purchases are refused while
    // dialog_ is set.
    engine::DontDestroyOnLoad(go);
    dialog_ = go->AddComponent<StoreDialog>(*this, Describe(*definition));
    engine::LogInfo("store: purchase dialog for " + productId);
}

void Store::DialogAnswered(StoreDialog& dialog, bool confirmed) {
    // Ignores an answer from a dialog that is not the current one. That covers a second answer
    // from the same dialog, as dialog_ is cleared below.
    if (dialog_.get() != &dialog) return;
    std::string productId = dialog.product().definition.id;
    // Cleared before the outcome is processed: Confirm can call the listener directly, and the
    // listener may start another purchase at once.
    dialog_ = engine::Ref<StoreDialog>();
    if (!dialog.destroyRequested()) engine::Destroy(dialog.gameObject());
    if (confirmed) Confirm(productId);
    else Fail(productId, PurchaseFailureReason::UserCancelled, "The player cancelled the purchase.");
}

void Store::Confirm(const std::string& productId) {
    // Looked up again because a new initialisation may have replaced the declared products while
    // the dialog or the posted answer was waiting.
    const ProductDefinition* definition = Declared(productId);
    if (!definition) {
        Fail(productId, PurchaseFailureReason::ProductUnavailable, "The product is not available for purchase.");
        return;
    }
    // Only confirmed purchases use up this counter. With 2, the next two confirmations fail and
    // the third goes through; cancelled ones leave it alone.
    if (settings_.failNextPurchases > 0) {
        --settings_.failNextPurchases;
        Fail(productId, settings_.purchaseFailure, "The payment was not completed.");
        return;
    }
    // Starts as pending. With nextTransaction_ at 7 the id is SV.7 and the counter moves on to 8.
    StorePurchase purchase{productId, "SV." + std::to_string(nextTransaction_), definition->type, true};
    ++nextTransaction_;
    purchases_.push_back(purchase);
    if (!Persist()) {
        // Not recorded means not bought: the player is not charged for what could be lost.
        purchases_.pop_back();
        // The counter is not stepped back, so the next attempt in this run gets a new number.
        Fail(productId, PurchaseFailureReason::Unknown, "The purchase could not be recorded.");
        return;
    }
    engine::LogInfo("store: purchased " + productId + " (" + purchase.transactionId + ")");
    // Delivery follows the write, so if the game stops in between, the pending entry is delivered
    // after the next successful initialisation that declares the product. The local copy stays
    // valid even when the confirmation erases the entry.
    Deliver(purchase);
}

void Store::Deliver(const StorePurchase& purchase) {
    // Nothing is removed here; the entry waits in the record for a later initialisation.
    if (!listener_.live()) {
        engine::LogWarning("store: no listener for the purchase of " + purchase.productId + "; it stays held");
        return;
    }
    const ProductDefinition* definition = Declared(purchase.productId);
    PurchaseEventArgs args{definition ? Describe(*definition) : Product{}};
    args.purchasedProduct.hasReceipt = true;
    // Describe fills in the oldest held purchase of the product, so the transaction is set again
    // to the one being delivered.
    args.purchasedProduct.transactionID = purchase.transactionId;
    // Restored and handed back purchases count too, so this can exceed the number of purchases
    // made.
    ++purchasesDelivered_;
    StoreListener& l = *listener_.listener;
    // A listener that throws has not taken the purchase: it stays pending and comes back.
    PurchaseProcessingResult result =
        Guarded("ProcessPurchase", [&] { return l.ProcessPurchase(args); }, PurchaseProcessingResult::Pending);
    // For an owned product delivered again, the confirmation finds it no longer pending and
    // changes nothing.
    if (result == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(purchase.productId, purchase.transactionId);
}

void Store::ConfirmPendingPurchase(const std::string& productId, const std::string& transactionId) {
    EnsureLoaded();
    StorePurchase* p = Find(productId, transactionId);
    if (!p) {
        engine::LogWarning("store: no purchase " + transactionId + " of " + productId + " to confirm");
        return;
    }
    // Confirming an owned durable product twice is harmless and writes nothing. A second
    // confirmation of a consumable ends above instead, as its entry is gone.
    if (!p->pending) return;
    if (Durable(p->type)) {
        p->pending = false;
    } else {
        // Subtracting the start of the array turns the pointer into an index: the third entry
        // gives 2.
        purchases_.erase(purchases_.begin() + (p - purchases_.data()));
    }
    // The change in memory stands even when the write fails. The file then still says pending, so
    // the next run can deliver the purchase again.
    if (!Persist()) engine::LogError("store: the confirmation of " + transactionId + " could not be recorded");
}

void Store::Fail(const std::string& productId, PurchaseFailureReason reason, const std::string& message) {
    ++purchasesFailed_;
    engine::LogWarning("store: purchase of " + productId + " failed: " + PurchaseFailureReasonName(reason));
    // The listener is fixed now, so one that registers later does not receive this failure.
    Listener target = listener_;
    const ProductDefinition* definition = Declared(productId);
    Product product = definition ? Describe(*definition) : Product{};
    // An undeclared product has no description, but the listener still learns which id was asked
    // for.
    if (!definition) product.definition.id = productId;
    PurchaseFailureDescription description{productId, reason, message};
    std::weak_ptr<int> alive = alive_;
    // Answered on a later frame, never inside the call that asked.
    engine_.Post([alive, target, product, description] {
        if (alive.expired() || !target.live()) return;
        // A detailed listener gets the id, reason and message; a plain one gets the reason alone.
        if (auto* detailed = dynamic_cast<DetailedStoreListener*>(target.listener)) {
            Guarded("OnPurchaseFailed", [&] { detailed->OnPurchaseFailed(product, description); return 0; }, 0);
        } else {
            Guarded("OnPurchaseFailed", [&] { target.listener->OnPurchaseFailed(product, description.reason); return 0; },
                    0);
        }
    });
}

namespace Purchasing {

// Resolves the store through the current engine, so one must be current when this is called.
void Initialize(StoreListener& listener, const ConfigurationBuilder& builder) {
    engine::Engine::Current().Service<Store>().Initialize(listener, builder);
}

}  // namespace Purchasing

}  // namespace sdk
