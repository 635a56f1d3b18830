// Buying and equipping in both forms of the penguin shop: the balance tests, the refusals, what
// is stored and saved either way, the analytics of a purchase, and the equip that leaves.
#include <ostream>

#include "tests/frontend/shop_lab.h"

namespace shop_test {
namespace {

// Runs purchases and equips through the two forms of the shop, the card carousel and the stage,
// and expects the same result from either. Tests boot the record, store owned flags where needed,
// open the shop with given balances, then move to an entry and press its button or call the method
// behind it. The owned flags live in the preferences under "charStatus" and the balances in the
// save record, while each form keeps copies of its own that have to follow. Frames are settled
// between moving and checking, because the carousel and scene changes need time.
enum class Form { Cards, Stage };

struct BuyCase {
    const char* name;
    Form form;
    // Must not be 0, because the starter's flag is expected to be owned in every row.
    int skin;              // catalogue index to buy
    int fish, gem;         // balances before
    bool bought;
    const char* refusal;   // notice text, "" when bought
    int fishAfter, gemAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class Buying : public ShopLab, public ::testing::WithParamInterface<BuyCase> {
protected:
    // Opens the shop on `skin` in the chosen form and presses the action button.
    void BuyThrough(const BuyCase& c) {
        Open(c.fish, c.gem);
        if (c.form == Form::Stage) {
            ShowStage();
            // The stage starts on entry 0, so it takes as many presses of Next as the index.
            for (int i = 0; i < c.skin; ++i) ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
            ASSERT_TRUE(ui::Click(Under("Stage", "BtnAction")));
        } else {
            swipe->currentOpt = c.skin;
            Settle(2);
            // Confirms that the carousel stayed on the chosen card while settling and did not snap
            // to a neighbour.
            ASSERT_EQ(swipe->currentOpt, c.skin);
            // The same button buys or equips depending on ownership, so its label is checked
            // before the press.
            ASSERT_EQ(TextOf("Carousel", "BtnAction/Text"), "Buy");
            ASSERT_TRUE(ui::Click(Under("Carousel", "BtnAction")));
        }
    }
};

TEST_P(Buying, TestsTheBalanceAndStoresEitherWay) {
    const BuyCase& c = GetParam();
    Boot();
    // With the old file gone, its presence at the end proves that this attempt wrote one, even
    // when it was refused.
    std::filesystem::remove(data->FilePath());
    BuyThrough(c);
    Settle(1);

    EXPECT_EQ(data->GetFish(), c.fishAfter);
    EXPECT_EQ(data->GetGem(), c.gemAfter);
    // The balances on screen are the record's.
    EXPECT_EQ(TextOf("Canvas", "FishBalance/Text"), std::to_string(c.fishAfter));
    EXPECT_EQ(TextOf("Canvas", "GemBalance/Text"), std::to_string(c.gemAfter));

    std::vector<bool> expected(kCount, false);
    expected[0] = true;
    // A refused row writes false over false here, leaving only the starter owned.
    expected[c.skin] = c.bought;
    EXPECT_EQ(data->savedata.collection, expected);
    if (c.bought) {
        EXPECT_EQ(StoredFlags(), expected);
        EXPECT_FALSE(NoticeShown());
        EXPECT_EQ(Plays("clip1"), 1);
    } else {
        // A refusal still writes the save file but must not touch the flags in the preferences,
        // which have stayed empty since Boot.
        EXPECT_TRUE(StoredFlags().empty()) << "a refusal stores no flags";
        EXPECT_TRUE(NoticeShown());
        EXPECT_TRUE(NoticeShows("Notice", c.refusal));
        EXPECT_EQ(Plays("clip0"), 1);
        EXPECT_EQ(Plays("clip1"), 0);
    }
    // Bought or not, the save file is written with the owned flags.
    ASSERT_TRUE(std::filesystem::exists(data->FilePath()));
    // Searched as plain text, so the number must follow the colon without a blank.
    std::string file = SaveFile();
    EXPECT_NE(file.find("\"fish\":" + std::to_string(c.fishAfter)), std::string::npos) << file;
}

// Prices by entry are 100 fish, 20 gems, 300 fish and 50 gems for 1 to 4. An exact balance is
// enough (100 - 100 = 0), and one short is refused with nothing taken. Several short rows hold
// plenty of the other currency, such as 99 fish beside 500 gems, to show that it is neither used
// nor spent.
INSTANTIATE_TEST_SUITE_P(
    Shop, Buying,
    ::testing::Values(
        BuyCase{"stage_fish_exactly", Form::Stage, 1, 100, 5, true, "", 0, 5},
        BuyCase{"stage_fish_one_short", Form::Stage, 1, 99, 500, false, "Your fish is not enough!", 99, 500},
        BuyCase{"stage_gems_exactly", Form::Stage, 2, 7, 20, true, "", 7, 0},
        BuyCase{"stage_gems_one_short", Form::Stage, 2, 5000, 19, false, "Your gems is not enough!", 5000, 19},
        BuyCase{"cards_fish_exactly", Form::Cards, 1, 100, 5, true, "", 0, 5},
        BuyCase{"cards_fish_one_short", Form::Cards, 3, 299, 0, false, "Your fish is not enough!", 299, 0},
        BuyCase{"cards_gems_plenty", Form::Cards, 4, 0, 80, true, "", 0, 30},
        BuyCase{"cards_gems_one_short", Form::Cards, 4, 900, 49, false, "Your gems is not enough!", 900, 49}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopLab, TheBoughtCardsButtonEquipsAndItsTrialGoesAway) {
    Boot();
    Open(150, 0);
    swipe->currentOpt = 1;
    Settle(2);
    ASSERT_TRUE(Shown("Carousel", "BtnTrial"));
    ASSERT_TRUE(ui::Click(Under("Carousel", "BtnAction")));
    // No frame runs between the press and these checks, so the card must redraw itself within the
    // purchase.
    EXPECT_EQ(TextOf("Carousel", "BtnAction/Text"), "Equip");
    EXPECT_FALSE(Shown("Carousel", "PriceGroup"));
    EXPECT_FALSE(Shown("Carousel", "BtnTrial"));
    // A second press equips rather than paying again.
    ASSERT_TRUE(ui::Click(Under("Carousel", "BtnAction")));
    Settle(1);
    // 150 fish less the price of 100. The equip itself is shown by currentChar and the scene
    // below.
    EXPECT_EQ(data->GetFish(), 50);
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("currentChar", -1), 1);
    EXPECT_EQ(Scene(), "Menu");
}

TEST_F(ShopLab, AnOwnedSkinIsNeverPaidForTwice) {
    Boot();
    // Stored before Open so that the shop finds entry 2 owned when it starts.
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, true});
    Open(1000, 1000);
    // The stage: entry 2 is owned, so its button equips; calling the purchase itself takes nothing.
    ShowStage();
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_EQ(shop->currentOpt, 2);
    EXPECT_EQ(shop->spr->sprite(), shop->btok);
    // Called directly, past the button that would equip, so the ownership test inside the purchase
    // itself is what gets checked.
    shop->BuyChar();
    // The carousel: even with the buy button wired, an owned card costs nothing.
    ShowCards();
    swipe->currentOpt = 2;
    Settle(2);
    swipe->Buy();
    Settle(1);
    EXPECT_EQ(data->GetFish(), 1000);
    EXPECT_EQ(data->GetGem(), 1000);
    // The stage's own copy of the gems must be as untouched as the record.
    EXPECT_EQ(shop->gem, 1000);
    // No events either: an owned skin must be turned away before any analytics are sent.
    EXPECT_TRUE(Events("spend_virtual_currency").empty());
    EXPECT_TRUE(Events("buy_penguin").empty());
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(TextOf("Carousel", "BtnAction/Text"), "Equip");
}

TEST_F(ShopLab, APurchaseReportsTheBalanceAndTheOwnedCountBeforeIt) {
    Boot();
    // Three of the four flags are set, which is the owned count the event must carry. A count
    // taken after the purchase would be 4.
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, true, false, true});
    Open(0, 75);
    swipe->currentOpt = 4;
    Settle(2);
    swipe->Buy();
    Settle(5);
    auto spend = Events("spend_virtual_currency");
    ASSERT_EQ(spend.size(), 1u);
    // The balance from before paying: 75, not the 25 that is left.
    EXPECT_EQ(IntParam(spend[0], "balance_before"), 75);
    EXPECT_EQ(IntParam(spend[0], "value"), 50);
    auto buy = Events("buy_penguin");
    ASSERT_EQ(buy.size(), 1u);
    EXPECT_EQ(IntParam(buy[0], "penguins_owned_before"), 3);
    EXPECT_EQ(IntParam(buy[0], "price"), 50);
    // Read by position, so the currency must stay the third parameter of the event, and it must be
    // held as a string.
    EXPECT_EQ(std::get<std::string>(buy[0].parameters[2].value), "gem");
}

TEST_F(ShopLab, SwitchingFormsTakesTheOtherFormsPurchasesAlong) {
    Boot();
    Open(400, 0);
    swipe->currentOpt = 1;
    Settle(2);
    swipe->Buy();  // 100 of 400 fish
    ShowStage();
    // 400 less 100. The stage has its own fish count, which must be refreshed when the form is
    // switched.
    EXPECT_EQ(shop->fish, 300);
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    EXPECT_EQ(shop->spr->sprite(), shop->btok) << "the stage sees the carousel's purchase";
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_EQ(shop->currentOpt, 3);
    // Works only if both forms share one balance: entry 3 costs 300, and the carousel's purchase
    // left exactly that.
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnAction")));  // 300 fish: exactly what is left
    EXPECT_EQ(data->GetFish(), 0);
    EXPECT_EQ(shop->fish, 0);
    // Entry 1 came from the carousel and entry 3 from the stage. A form that wrote back stale
    // flags would lose the other's purchase.
    EXPECT_EQ(StoredFlags(), (std::vector<bool>{true, true, false, true, false, false}));
}

struct EquipCase {
    const char* name;
    Form form;
};
void PrintTo(const EquipCase& c, std::ostream* os) { *os << c.name; }
class Equipping : public ShopLab, public ::testing::WithParamInterface<EquipCase> {};

// Both forms must store the catalogue index itself, here 2, and report the change once before the
// menu takes over.
TEST_P(Equipping, WritesCurrentCharAndGoesToTheMenu) {
    Boot();
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, true});
    Open(0, 0);
    if (GetParam().form == Form::Stage) {
        ShowStage();
        ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
        ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    } else {
        swipe->currentOpt = 2;
        Settle(2);
    }
    std::string root = GetParam().form == Form::Stage ? "Stage" : "Carousel";
    ASSERT_TRUE(ui::Click(Under(root, "BtnAction")));
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("currentChar", -1), 2);
    EXPECT_EQ(Plays("clip0"), 1);
    // The equip is stored at the press, but the return to the menu needs frames.
    Settle(3);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_EQ(Events("change_penguin").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shop, Equipping,
                         ::testing::Values(EquipCase{"stage", Form::Stage}, EquipCase{"cards", Form::Cards}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopLab, AnUnownedSkinCannotBeEquipped) {
    Boot();
    Open(0, 0);
    swipe->currentOpt = 3;
    Settle(2);
    // Called directly because the button of an unowned card would buy instead.
    swipe->Choose();
    Settle(1);
    // The fallback is -1, so 0 means that the key exists and still names the starter.
    EXPECT_EQ(prefs::PlayerPrefs::GetInt("currentChar", -1), 0);
    EXPECT_EQ(Scene(), "Shop");
    EXPECT_EQ(TextOf("Carousel", "BtnAction/Text"), "Buy");
}

struct FlagsCase {
    const char* name;
    std::vector<bool> stored;
    std::vector<bool> owned;     // the shop's flags
    std::vector<bool> afterBuy;  // stored after buying entry 1
};
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }
class StoredFlagsRead : public ShopLab, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(StoredFlagsRead, OverTheStartersFlag) {
    Boot();
    // The empty list of the first row must read the same as having no flags stored.
    prefs::PlayerPrefsX::SetBoolArray("charStatus", GetParam().stored);
    Open(100, 0);
    // Checked in both forms, since each one keeps its own copy of the flags.
    EXPECT_EQ(swipe->charStatus, GetParam().owned);
    ShowStage();
    EXPECT_EQ(shop->charStatus, GetParam().owned);
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnAction")));
    EXPECT_EQ(StoredFlags(), GetParam().afterBuy);
}

// Stored flags are laid over a default in which only the starter is owned, and missing entries
// stay at that default. {true, false, true} therefore grows to six flags, and a stored {false}
// takes even the starter away. With eight stored flags the shop works on the first six, but buying
// entry 1 writes all eight back with the last two still true.
INSTANTIATE_TEST_SUITE_P(
    Shop, StoredFlagsRead,
    ::testing::Values(
        FlagsCase{"none", {}, {true, false, false, false, false, false}, {true, true, false, false, false, false}},
        FlagsCase{"shorter", {true, false, true}, {true, false, true, false, false, false},
                  {true, true, true, false, false, false}},
        FlagsCase{"starter_overridden", {false}, {false, false, false, false, false, false},
                  {false, true, false, false, false, false}},
        // Flags of skins past this catalogue are kept for the build that has them.
        FlagsCase{"longer", {true, false, false, false, false, false, true, true},
                  {true, false, false, false, false, false}, {true, true, false, false, false, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopLab, WithoutTheBootObjectTheShopGoesBackToTheBootScene) {
    Boot(false, true, false);
    eng.LoadSceneNow("Shop");
    // The way back is a scene change, so it needs frames before the active scene can be checked.
    Settle(2);
    EXPECT_TRUE(Logged("Scene Setting belum diset, kembali ke awal"));
    EXPECT_EQ(Scene(), "_FirstScene");
}

}  // namespace
}  // namespace shop_test
