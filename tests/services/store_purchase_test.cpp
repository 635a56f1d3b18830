#include "tests/services/store_fixture.h"

namespace {

using sdk::PurchaseFailureReason;

// ------------------------------------------------------------ buying the two offers

struct OfferCase {
    // Becomes the test's name suffix, so it has to be unique within the suite and free of spaces.
    const char* name;
    // A pointer to the member function that starts the purchase, so one test body covers both
    // offers.
    void (IAPGoogle::*buy)();
    const char* productId;
};

// The interface adds GetParam without bringing in a second `Test` base, which StoreTest already
// supplies.
struct BuyOffer : StoreTest, ::testing::WithParamInterface<OfferCase> {};

TEST_P(BuyOffer, ConfirmingInTheDialogSetsTheFlagSavesAndKeepsTheProductOwned) {
    const OfferCase& c = GetParam();
    StoreBoot b(dir);
    // Has to come before the purchase: without a controller a buy call just logs that purchasing
    // is not initialised.
    b.Initialize();
    ASSERT_TRUE(b.iap->m_StoreController);
    ASSERT_TRUE(b.Logged("IAP: purchasing is initialised"));
    ASSERT_FALSE(b.data->savedata.purchase);

    (b.iap->*c.buy)();
    b.Frames();
    sdk::StoreDialog* dialog = b.store.dialog();
    // No answer was preset, so the store asks and the purchase waits for a click.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->product().definition.id, c.productId);
    // Nothing is bought while the dialog waits.
    EXPECT_FALSE(b.data->savedata.purchase);

    ASSERT_TRUE(b.ClickDialog("StoreBuyButton"));
    EXPECT_EQ(b.store.dialog(), nullptr);
    EXPECT_TRUE(b.data->savedata.purchase);
    EXPECT_TRUE(b.SavedPurchaseFlag());
    EXPECT_EQ(b.Count(std::string("Purchase Complete - Product: ") + c.productId), 1);
    // Confirmed to the store: owned, nothing left pending, and so on disk.
    EXPECT_TRUE(b.store.Owns(c.productId));
    // Reads the file instead of the store's list, because the file is what the next launch starts
    // from.
    auto onDisk = nlohmann::json::parse(ReadText(b.store.filePath()));
    ASSERT_EQ(onDisk.at("purchases").size(), 1u);
    EXPECT_EQ(onDisk["purchases"][0]["productId"], c.productId);
    EXPECT_EQ(onDisk["purchases"][0]["type"], "NonConsumable");
    // Still pending here would mean that the store delivers the purchase again at the next start.
    EXPECT_EQ(onDisk["purchases"][0]["pending"], false);
}

INSTANTIATE_TEST_SUITE_P(Store, BuyOffer,
                         ::testing::Values(OfferCase{"vip", &IAPGoogle::Buy, "0_vip"},
                                           OfferCase{"termurah", &IAPGoogle::BuyTermurah, "000_termurah"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ purchases that do not happen

enum class Way { CancelInDialog, PaymentDeclined, ProductNotOffered, AnsweredCancel, NotInitialised };

// One way for a purchase to come to nothing, with the exact line the component must log for it.
struct FailCase {
    const char* name;
    Way way;
    std::string logLine;  // the failure line written ("" = none)
};

struct FailedPurchase : StoreTest, ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedPurchase, ChangesNeitherTheFlagNorTheSaveFileNorTheStore) {
    const FailCase& c = GetParam();
    // Three of the ways are store settings, made before the scene exists. The other two come from
    // what the test does: clicking cancel, or leaving out the initialisation.
    StoreBoot b(dir, [&](StoreBoot& s) {
        if (c.way == Way::PaymentDeclined) s.store.settings().failNextPurchases = 1;
        if (c.way == Way::ProductNotOffered) s.store.settings().unavailableProducts = {"0_vip"};
        if (c.way == Way::AnsweredCancel) s.store.settings().answer = sdk::PurchaseAnswer::Cancel;
    });
    if (c.way != Way::NotInitialised) b.Initialize();
    // Taken after set-up, so anything written later shows as a difference. A missing file reads as
    // empty text, so the comparison also holds if there is no save before or after.
    const std::string saveBefore = ReadText(b.eng.dataDir() / "fdl");

    b.iap->Buy();
    b.Frames();
    if (c.way == Way::CancelInDialog) {
        ASSERT_TRUE(b.ClickDialog("StoreCancelButton"));
    }
    // A declined payment still passes through the dialog: the player confirms first, and the
    // payment fails after that.
    if (c.way == Way::PaymentDeclined) {
        ASSERT_TRUE(b.ClickDialog("StoreBuyButton"));
    }
    b.Frames();

    EXPECT_EQ(b.store.dialog(), nullptr);
    EXPECT_FALSE(b.data->savedata.purchase);
    EXPECT_EQ(ReadText(b.eng.dataDir() / "fdl"), saveBefore);
    EXPECT_TRUE(b.store.purchases().empty());
    // The store must not even create its record for a purchase that failed.
    EXPECT_FALSE(std::filesystem::exists(b.store.filePath()));
    EXPECT_EQ(b.Count("Purchase Complete - Product: 0_vip"), 0);
    if (!c.logLine.empty()) {
        EXPECT_EQ(b.Count(c.logLine), 1);
    }
}

// Cancelling by click and cancelling by setting expect the same line, so the component cannot tell
// the two apart. The last case never reaches the store, so its line has no failure reason.
INSTANTIATE_TEST_SUITE_P(
    Store, FailedPurchase,
    ::testing::Values(
        FailCase{"cancelled_in_the_dialog", Way::CancelInDialog,
                 "Purchase failed - Product: '0_vip', PurchaseFailureReason: UserCancelled Purchase failure details: "
                 "The player cancelled the purchase."},
        FailCase{"payment_declined", Way::PaymentDeclined,
                 "Purchase failed - Product: '0_vip', PurchaseFailureReason: PaymentDeclined Purchase failure details: "
                 "The payment was not completed."},
        FailCase{"product_not_offered", Way::ProductNotOffered,
                 "Purchase failed - Product: '0_vip', PurchaseFailureReason: ProductUnavailable Purchase failure "
                 "details: The product is not available for purchase."},
        FailCase{"cancelled_by_setting", Way::AnsweredCancel,
                 "Purchase failed - Product: '0_vip', PurchaseFailureReason: UserCancelled Purchase failure details: "
                 "The player cancelled the purchase."},
        FailCase{"before_initialisation", Way::NotInitialised,
                 "IAP: purchasing is not initialised; 0_vip cannot be bought yet"}),
    [](const auto& info) { return std::string(info.param.name); });

// The failure setting counts down: with 1, the first purchase is declined and the second succeeds.
// The component must not stay blocked after the first. The preset answer leaves no dialog to
// click.
TEST_F(StoreTest, APurchaseAfterADeclinedOneGoesThrough) {
    StoreBoot b(dir, [](StoreBoot& s) {
        s.store.settings().answer = sdk::PurchaseAnswer::Confirm;
        s.store.settings().failNextPurchases = 1;
    });
    b.Initialize();
    b.iap->Buy();
    b.Frames();
    EXPECT_FALSE(b.data->savedata.purchase);
    b.iap->Buy();
    b.Frames();
    EXPECT_TRUE(b.data->savedata.purchase);
    EXPECT_TRUE(b.SavedPurchaseFlag());
}

// ------------------------------------------------------------ restore and repeats

TEST_F(StoreTest, AnOwnedOfferIsRestoredAtStartWhenTheSaveRecordWasLost) {
    {
        // This boot has to end before the save file is removed, so that the next one starts from
        // disk alone.
        StoreBoot b(dir, [](StoreBoot& s) { s.store.settings().answer = sdk::PurchaseAnswer::Confirm; });
        b.Initialize();
        b.iap->BuyTermurah();
        b.Frames();
        ASSERT_TRUE(b.SavedPurchaseFlag());
    }
    // The save file is gone (a reset of the game's data); the store still knows the purchase.
    std::filesystem::remove(dir / "fdl");
    StoreBoot b(dir);
    // Proves that the loss took effect, so the flag seen after Initialize can come from nowhere
    // but the store.
    ASSERT_FALSE(b.data->savedata.purchase);
    b.Initialize();
    EXPECT_TRUE(b.data->savedata.purchase);
    EXPECT_TRUE(b.SavedPurchaseFlag());
    // The log belongs to this boot, so the purchase line from the first boot is not counted.
    EXPECT_EQ(b.Count("Purchase Complete - Product: 000_termurah"), 1);
    // Restoring shows no dialog and charges nothing new.
    EXPECT_EQ(b.store.purchasesStarted(), 0);
    EXPECT_EQ(b.store.purchases().size(), 1u);
}

TEST_F(StoreTest, BuyingAnOwnedOfferAgainHandsItBackAndSavesAgainWithoutADialog) {
    StoreBoot b(dir, [](StoreBoot& s) { s.store.settings().answer = sdk::PurchaseAnswer::Confirm; });
    b.Initialize();
    b.iap->Buy();
    b.Frames();
    ASSERT_TRUE(b.data->savedata.purchase);
    // Clear the flag in memory only: the second delivery must set and write it again.
    b.data->savedata.purchase = false;
    // With a preset confirmation a second ordinary purchase would pass unnoticed. Asking makes it
    // show up as an open dialog.
    b.store.settings().answer = sdk::PurchaseAnswer::Ask;
    b.iap->Buy();
    // Checked straight after the call and again after the frames, since a dialog might open at
    // either moment.
    EXPECT_EQ(b.store.dialog(), nullptr);
    b.Frames();
    EXPECT_EQ(b.store.dialog(), nullptr);
    EXPECT_TRUE(b.data->savedata.purchase);
    EXPECT_TRUE(b.SavedPurchaseFlag());
    // One line for the purchase and one for handing it back, while the store still holds a single
    // record.
    EXPECT_EQ(b.Count("Purchase Complete - Product: 0_vip"), 2);
    EXPECT_EQ(b.store.purchases().size(), 1u);
}

// Calls ProcessPurchase directly, so neither an initialised store nor a catalogue entry for the
// product is needed.
TEST_F(StoreTest, ACompletedPurchaseOfAnotherProductIsConfirmedButSetsNoFlag) {
    StoreBoot b(dir);
    sdk::PurchaseEventArgs args;
    args.purchasedProduct.definition = {"coins_100", sdk::ProductType::Consumable};
    // Complete is the answer even for a product that grants nothing here; Pending would make the
    // store bring it back at the next start.
    EXPECT_EQ(b.iap->ProcessPurchase(args), sdk::PurchaseProcessingResult::Complete);
    EXPECT_FALSE(b.data->savedata.purchase);
    EXPECT_TRUE(b.Logged("Purchase Complete - Product: coins_100"));
    // And the identifiers are settings: a changed one is the one that counts.
    b.iap->vip = "coins_100";
    // The same arguments now match `vip`, so the second call sets the flag that the first one left
    // alone.
    EXPECT_EQ(b.iap->ProcessPurchase(args), sdk::PurchaseProcessingResult::Complete);
    EXPECT_TRUE(b.data->savedata.purchase);
}

TEST_F(StoreTest, APurchaseWhoseGrantCannotBeSavedStaysPendingAndIsGrantedAtTheNextStart) {
    {
        StoreBoot b(dir, [](StoreBoot& s) { s.store.settings().answer = sdk::PurchaseAnswer::Confirm; });
        b.Initialize();
        // The save file cannot be written (its folder is gone): the store must not confirm.
        b.data->path = "/missing-folder/fdl";
        b.iap->Buy();
        b.Frames();
        // The order matters: the grant is saved first and confirmed after that. Confirming first
        // would lose the grant if the save failed, as nothing would be left to deliver again.
        EXPECT_TRUE(b.Logged("Purchase of 0_vip kept pending: its grant could not be saved"));
        EXPECT_FALSE(b.Logged("Purchase Complete - Product: 0_vip"));
        ASSERT_EQ(b.store.purchases().size(), 1u);
        // The pending mark is what carries the purchase over to the next boot.
        EXPECT_TRUE(b.store.purchases()[0].pending);
    }
    // This boot makes a new DATA with its usual path, so the save works and the waiting purchase
    // can be completed.
    StoreBoot b(dir);
    b.Initialize();
    EXPECT_TRUE(b.data->savedata.purchase);
    EXPECT_TRUE(b.SavedPurchaseFlag());
    // The completion line appears now, in the boot where the grant was really saved.
    EXPECT_EQ(b.Count("Purchase Complete - Product: 0_vip"), 1);
    ASSERT_EQ(b.store.purchases().size(), 1u);
    EXPECT_FALSE(b.store.purchases()[0].pending);
    EXPECT_TRUE(b.store.Owns("0_vip"));
}

// ------------------------------------------------------------ set-up failures and the services core

TEST_F(StoreTest, AFailedInitialisationLeavesPurchasingUninitialisedAndLogsTheReason) {
    StoreBoot b(dir, [](StoreBoot& s) {
        s.store.settings().initializeFailure = sdk::InitializationFailureReason::AppNotKnown;
        s.store.settings().initializeFailureMessage = "no store account";
    });
    b.Initialize();
    // The controller stays null, which is how later buy calls know that purchasing is not ready.
    EXPECT_FALSE(b.iap->m_StoreController);
    EXPECT_TRUE(b.Logged("IAP: purchasing failed to initialise. Reason: AppNotKnown More details: no store account"));
    b.iap->Buy();
    b.Frames();
    EXPECT_EQ(b.store.dialog(), nullptr);
    // The buy call was stopped in the component, so the store counts no attempt.
    EXPECT_EQ(b.store.purchasesStarted(), 0);

    // The one-argument form adds no details.
    b.iap->OnInitializeFailed(sdk::InitializationFailureReason::NoProductsAvailable);
    EXPECT_TRUE(b.Logged("IAP: purchasing failed to initialise. Reason: NoProductsAvailable"));
}

// The two switches select where the start breaks: at the call itself or in the task it began. The
// rest is what the callbacks must have received by the end.
struct CoreCase {
    const char* name;
    bool throwOnStart;
    bool failTask;
    int successes;
    std::vector<std::string> errors;
};

struct ServicesCoreStart : StoreTest, ::testing::WithParamInterface<CoreCase> {};

TEST_P(ServicesCoreStart, SuccessRunsOnlyWhenTheTaskSucceededAndErrorWhenItFailsOrCannotStart) {
    const CoreCase& c = GetParam();
    StoreBoot b(dir);
    auto& core = b.eng.Service<sdk::ServicesCore>();
    // Both switches have to be set before the component's Initialize call, which they are meant to
    // influence.
    core.settings().throwOnStart = c.throwOnStart;
    core.settings().failTask = c.failTask;
    int successes = 0;
    std::vector<std::string> errors;
    // The callbacks write to locals by reference, so the frames that run them must pass inside
    // this test.
    b.iap->Initialize([&] { ++successes; }, [&](const std::string& m) { errors.push_back(m); });
    EXPECT_EQ(successes, 0);  // never inside the call
    b.Frames(3);
    EXPECT_EQ(successes, c.successes);
    // Compares the whole list, so a second error or an error next to a success would fail as well.
    EXPECT_EQ(errors, c.errors);
    // The environment name is checked just for the case in which the core really started.
    if (!c.throwOnStart && !c.failTask) {
        EXPECT_EQ(core.environmentName(), "IAP");
    }
}

INSTANTIATE_TEST_SUITE_P(Store, ServicesCoreStart,
                         ::testing::Values(CoreCase{"succeeds", false, false, 1, {}},
                                           CoreCase{"task_fails", false, true, 0, {"The services core initialisation failed"}},
                                           CoreCase{"cannot_start", true, false, 0, {"The services core cannot start"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, TheErrorLineEndsWithTheMessageAndAFullStop) {
    StoreBoot b(dir);
    b.iap->OnError("offline");
    // The message `offline` is given without a full stop; the component adds it.
    EXPECT_TRUE(b.Logged("IAP: the online services could not be initialised: offline."));
}

}  // namespace
