// The store stand-in on its own: what a listener that keeps purchases pending, throws or goes
// away gets, and how the purchase record on disk survives faults.
#include "platform/ui/text.h"
#include "tests/services/store_fixture.h"

namespace {

using sdk::PurchaseFailureReason;
using sdk::PurchaseProcessingResult;

// A listener that records what the store tells it and answers ProcessPurchase as told.
struct Recorder : sdk::DetailedStoreListener {
    // Calls in the order they came, as text, so a test can compare a whole history at once.
    std::vector<std::string> events;
    // Null until the store reports success, so a purchase can be started only after that.
    std::shared_ptr<sdk::StoreController> controller;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    bool throwOnProcess = false;
    std::vector<sdk::Product> processed;

    void OnInitialized(std::shared_ptr<sdk::StoreController> c, std::shared_ptr<sdk::ExtensionProvider>) override {
        controller = std::move(c);
        events.push_back("initialized");
    }
    // Forwards to the two-argument form, so both leave the same event and a test does not depend
    // on which one the store calls.
    void OnInitializeFailed(sdk::InitializationFailureReason e) override { OnInitializeFailed(e, std::nullopt); }
    void OnInitializeFailed(sdk::InitializationFailureReason e, const std::optional<std::string>&) override {
        events.push_back(std::string("init failed ") + sdk::InitializationFailureReasonName(e));
    }
    PurchaseProcessingResult ProcessPurchase(const sdk::PurchaseEventArgs& args) override {
        // Recorded before the throw below, so a delivery that ends in an exception still shows in
        // the history.
        events.push_back("process " + args.purchasedProduct.definition.id);
        processed.push_back(args.purchasedProduct);
        if (throwOnProcess) throw std::runtime_error("boom");
        return answer;
    }
    // Writes no message, unlike the detailed form below. A test that expects text after the colon
    // therefore also proves that the store used the detailed form.
    void OnPurchaseFailed(const sdk::Product& p, PurchaseFailureReason r) override {
        events.push_back("failed " + p.definition.id + " " + sdk::PurchaseFailureReasonName(r));
    }
    void OnPurchaseFailed(const sdk::Product& p, const sdk::PurchaseFailureDescription& d) override {
        events.push_back("failed " + p.definition.id + " " + sdk::PurchaseFailureReasonName(d.reason) + ": " +
                         d.message);
    }
};

// An engine over a persistent folder with a recorder declaring one consumable and one
// non-consumable.
struct StoreRun {
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    sdk::Store& store = eng.Service<sdk::Store>();
    // Declared after the engine, so it is destroyed first and the engine outlives it.
    Recorder listener;
    explicit StoreRun(const std::filesystem::path& dir) : eng(engine::EngineConfig{dir, true, 1, nullptr}) {
        logSink_ = eng.AddLogSink([](engine::LogLevel, const std::string&) {});
        // Purchases are confirmed without a dialog unless a test switches to asking.
        store.settings().answer = sdk::PurchaseAnswer::Confirm;
    }
    // Meant for one call per run, because the check inside expects an empty history.
    void Initialize() {
        auto builder = sdk::ConfigurationBuilder::Instance(sdk::StandardPurchasingModule::Instance());
        builder.AddProduct("gems_10", sdk::ProductType::Consumable).AddProduct("pass", sdk::ProductType::NonConsumable);
        sdk::Purchasing::Initialize(listener, builder);
        EXPECT_TRUE(listener.events.empty());  // never inside the call
        Frames();
    }
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) eng.Step(1.0 / 60);
    }
    // Needs a successful Initialize first, as it uses the controller without a check. The frames
    // let the answer arrive before it returns.
    void Buy(const std::string& id) {
        listener.controller->InitiatePurchase(id);
        Frames();
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

TEST_F(StoreTest, APendingPurchaseComesBackAtTheNextStartUntilConfirmed) {
    {
        StoreRun run(dir);
        // The listener takes delivery but does not finish the purchase, so the store has to keep
        // it.
        run.listener.answer = PurchaseProcessingResult::Pending;
        run.Initialize();
        run.Buy("gems_10");
        ASSERT_EQ(run.store.purchases().size(), 1u);
        EXPECT_TRUE(run.store.purchases()[0].pending);
        // While it waits, the same product cannot be bought again.
        run.Buy("gems_10");
        EXPECT_EQ(run.listener.events.back(),
                  "failed gems_10 ExistingPurchasePending: A purchase of this product waits for confirmation.");
    }
    // The new recorder answers Complete by default, so this run finishes what the first one left
    // open.
    StoreRun run(dir);
    run.Initialize();
    // The order counts: the listener must have its controller before an old purchase is handed to
    // it.
    EXPECT_EQ(run.listener.events, (std::vector<std::string>{"initialized", "process gems_10"}));
    ASSERT_EQ(run.listener.processed.size(), 1u);
    EXPECT_TRUE(run.listener.processed[0].hasReceipt);
    // The purchase keeps the number it was given in the first run instead of getting a new one on
    // redelivery.
    EXPECT_EQ(run.listener.processed[0].transactionID, "SV.1");
    // Completed now: a consumable is used up, so nothing is held any more, and nothing comes back.
    EXPECT_TRUE(run.store.purchases().empty());
    // The previous run is still alive here, so the completed state must already be on disk and not
    // wait for its engine to shut down.
    StoreRun again(dir);
    again.Initialize();
    EXPECT_EQ(again.listener.events, (std::vector<std::string>{"initialized"}));
    // Transaction numbers keep counting across launches.
    again.Buy("gems_10");
    ASSERT_EQ(again.listener.processed.size(), 1u);
    // SV.1 was the first purchase. The refused second attempt and the redelivery used no number,
    // so the next purchase gets SV.2.
    EXPECT_EQ(again.listener.processed[0].transactionID, "SV.2");
}

TEST_F(StoreTest, AListenerThatThrowsHasNotTakenThePurchase) {
    {
        StoreRun run(dir);
        run.listener.throwOnProcess = true;
        run.Initialize();
        run.Buy("pass");
        // A purchase that waits does not count as owned, though the store holds a record of it.
        EXPECT_FALSE(run.store.Owns("pass"));
        ASSERT_EQ(run.store.purchases().size(), 1u);
        // The exception is treated like the answer Pending: the purchase is neither lost nor
        // confirmed.
        EXPECT_TRUE(run.store.purchases()[0].pending);
    }
    StoreRun run(dir);
    run.Initialize();
    EXPECT_EQ(run.listener.events, (std::vector<std::string>{"initialized", "process pass"}));
    // A non-consumable stays in the record once completed, unlike the consumable in the test
    // above, which is removed.
    EXPECT_TRUE(run.store.Owns("pass"));
}

TEST_F(StoreTest, APurchaseThatCannotBeRecordedFailsAndIsNotDelivered) {
    StoreRun run(dir);
    run.Initialize();
    // The record's place is taken by a folder: the atomic rename onto it fails.
    std::filesystem::create_directories(run.store.filePath());
    run.Buy("pass");
    EXPECT_EQ(run.listener.events.back(), "failed pass Unknown: The purchase could not be recorded.");
    // The record must be written before delivery. Otherwise the player could receive something
    // that the store has forgotten by the next launch.
    EXPECT_TRUE(run.listener.processed.empty());
    // The entry is taken back from memory as well, so the list agrees with what could be stored.
    EXPECT_TRUE(run.store.purchases().empty());
}

TEST_F(StoreTest, AnUnreadableRecordIsSetAsideAndTheStoreStartsEmpty) {
    // SetUp removed the folder and no engine has run yet, so the test has to make it before
    // writing the damaged file.
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / sdk::Store::kFileName) << "{\"purchases\": [ oops"; }
    StoreRun run(dir);
    run.Initialize();
    EXPECT_EQ(run.listener.events, (std::vector<std::string>{"initialized"}));
    // The damaged text is kept unchanged under a new name, which also frees the usual name for a
    // new record.
    EXPECT_EQ(ReadText(dir / (std::string(sdk::Store::kFileName) + ".bad")), "{\"purchases\": [ oops");
    // A later purchase must work as normal after the damaged record was moved away.
    run.Buy("pass");
    EXPECT_TRUE(run.store.Owns("pass"));
}

TEST_F(StoreTest, TheDialogAllowsOnePurchaseAtATimeAndAnUnknownProductFails) {
    StoreRun run(dir);
    run.store.settings().answer = sdk::PurchaseAnswer::Ask;
    // The title is looked for in the dialog and the price text in the product delivered later, so
    // both must come from this entry.
    run.store.settings().catalogue["pass"] = {"Season pass", "Every level", "US$2.99", "USD", 2990000};
    run.Initialize();
    run.Buy("pass");
    sdk::StoreDialog* dialog = run.store.dialog();
    ASSERT_NE(dialog, nullptr);
    engine::GameObject* title = engine::GameObject::Find("StorePurchaseDialog/Sheet/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<ui::Text>()->text(), "Season pass");
    run.Buy("gems_10");
    run.Buy("nothing");
    // Both attempts fail while the first purchase stays open, each with its own reason: another
    // purchase is in progress, or the product was never declared.
    EXPECT_EQ(run.listener.events,
              (std::vector<std::string>{"initialized", "failed gems_10 ExistingPurchasePending: Another purchase is in progress.",
                                        "failed nothing ProductUnavailable: The product is not available for purchase."}));
    // The same dialog object must still be there: a refused attempt neither closes nor replaces
    // it.
    EXPECT_EQ(run.store.dialog(), dialog);
    ASSERT_TRUE(ui::Click(engine::GameObject::Find("StoreBuyButton")));
    run.Frames();
    EXPECT_EQ(run.listener.events.back(), "process pass");
    EXPECT_EQ(run.listener.processed.back().metadata.localizedPriceString, "US$2.99");
    EXPECT_EQ(run.store.dialog(), nullptr);
    // The scene objects must be gone too, not just the store's pointer to the dialog.
    EXPECT_EQ(engine::GameObject::Find("StorePurchaseDialog"), nullptr);
}

TEST_F(StoreTest, AListenerDestroyedBeforeTheAnswerGetsNothing) {
    StoreRun run(dir);
    // A separate listener is used because the one inside the run lives until the end of the test.
    auto gone = std::make_unique<Recorder>();
    auto builder = sdk::ConfigurationBuilder::Instance(sdk::StandardPurchasingModule::Instance());
    builder.AddProduct("pass", sdk::ProductType::NonConsumable);
    sdk::Purchasing::Initialize(*gone, builder);
    // Destroyed between the request and the frame that would answer it.
    gone.reset();
    run.Frames();  // must not reach the freed listener
    // With nobody left to receive the answer, the store must not count itself as initialised.
    EXPECT_FALSE(run.store.initialized());
}

}  // namespace
