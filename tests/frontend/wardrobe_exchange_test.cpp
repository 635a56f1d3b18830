// The currency exchange: an offer card asks for confirmation or refuses by the paying balance;
// the confirmation moves both balances, saves, plays the exchange sound and lets the coins fly.
#include <ostream>

#include "tests/frontend/wardrobe_lab.h"

namespace wardrobe_test {
namespace {

// Presses offer cards and follows one exchange from the notice to the balances, the save file, the
// sounds and the flying coins. Each row of the table gives the balances before, the card and all
// expected results, and the Exchange fixture plays it through. Between the card and the answer the
// offer waits in the shop's currentBuy, which is empty again after a confirmation or a refusal.
// The later tests cover declining, a stray confirmation, and names that cannot be read as an
// offer.
struct ExchangeCase {
    const char* name;
    const char* offer;   // the card pressed
    int fish, gem;       // balances before
    const char* text;    // the notice's text
    bool asks;
    int fishAfter, gemAfter;  // after the confirmation (or unchanged after a refusal)
    const char* clip;         // the exchange sound
    const char* group;        // the coins that fly
};
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

class Exchange : public WardrobeLab, public ::testing::WithParamInterface<ExchangeCase> {
protected:
    // The tab has to be opened first, because Press only finds cards that are shown.
    void OpenExchange(int fish, int gem) {
        Open(0, fish, gem);
        Press("TabExchange");
    }
    // Looks the group up with Any, so a hidden group is still counted by its children's own active
    // flags. Each flag adds 0 or 1, and a missing group gives 0.
    int CoinsShown(const std::string& group) const {
        GameObject* g = Any(group);
        int n = 0;
        for (int i = 0; g && i < g->transform().childCount(); ++i) n += g->transform().GetChild(i)->gameObject()->activeSelf();
        return n;
    }
};

// For fish_for_all_gems the balances go from 0 fish and 10 gems to 100 and 0. For
// fish_one_gem_short, 9 gems do not cover the price of 10, so 70 and 9 stay.
TEST_P(Exchange, AsksOrRefusesByThePayingBalance) {
    const ExchangeCase& c = GetParam();
    Boot();
    OpenExchange(c.fish, c.gem);
    EXPECT_EQ(TextAt("Canvas/FishBalance/Text"), std::to_string(c.fish));
    EXPECT_EQ(TextAt("Canvas/GemBalance/Text"), std::to_string(c.gem));
    Press(c.offer);
    ASSERT_TRUE(NoticeShown());
    EXPECT_EQ(NoticeTitle(), "Notice!");
    EXPECT_EQ(NoticeText(), c.text);
    EXPECT_EQ(Shown("BtnYes"), c.asks);
    EXPECT_EQ(Shown("BtnOk"), !c.asks) << "a refusal is information only";
    ShopOffering* shop = ShopOffering::Instance.get();
    ASSERT_NE(shop, nullptr);
    // An offer is pending only while the question is open; a refusal must not leave one behind.
    EXPECT_EQ(shop->currentBuy, c.asks ? c.offer : "");

    // Counted after the card press, so sounds made by opening the notice do not enter the
    // differences below.
    int fishClipsBefore = Plays("clip10"), gemClipsBefore = Plays("clip11");
    Press(c.asks ? "BtnYes" : "BtnOk");
    Settle(2);
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(data->GetFish(), c.fishAfter);
    EXPECT_EQ(data->GetGem(), c.gemAfter);
    EXPECT_EQ(TextAt("Canvas/FishBalance/Text"), std::to_string(c.fishAfter));
    EXPECT_EQ(TextAt("Canvas/GemBalance/Text"), std::to_string(c.gemAfter));
    EXPECT_EQ(shop->currentBuy, "");
    // Closing the box plays clip 10 as well; the exchange adds its own sound on top.
    int closeClips = 1;
    if (c.asks) {
        // If clip10 had played n times before, a fish exchange brings it to n + 2: one for closing
        // and one for the exchange, so subtracting n + 1 leaves 1. A gem exchange uses clip11,
        // which closing does not play, so its count only rises by one.
        EXPECT_EQ(Plays(c.clip) - (c.clip == std::string("clip10") ? fishClipsBefore + closeClips : gemClipsBefore), 1);
        // Reads the file on disk rather than the balance in memory, so an exchange that was not
        // saved fails here.
        EXPECT_NE(SaveFile().find("\"fish\":" + std::to_string(c.fishAfter)), std::string::npos) << SaveFile();
        EXPECT_EQ(CoinsShown(c.group), 8);
        EXPECT_EQ(CoinsShown(c.group == std::string("fishGroup") ? "gemGroup" : "fishGroup"), 0);
    } else {
        EXPECT_EQ(Plays("clip10"), fishClipsBefore + closeClips);
        EXPECT_EQ(Plays("clip11"), gemClipsBefore);
        EXPECT_EQ(CoinsShown("fishGroup") + CoinsShown("gemGroup"), 0);
    }
}

// A balance equal to the price is accepted and one below it is refused: 200 fish buy 5 gems and
// leave 0, while 199 do not. The name reads as kind, amount received, price paid, so Fish-550-50
// turns 1 and 60 into 551 and 10.
INSTANTIATE_TEST_SUITE_P(
    Wardrobe, Exchange,
    ::testing::Values(
        ExchangeCase{"fish_for_all_gems", "Fish-100-10", 0, 10, "Are you sure?", true, 100, 0, "clip10", "fishGroup"},
        ExchangeCase{"fish_one_gem_short", "Fish-100-10", 70, 9, "Your gems is not enough!", false, 70, 9, "", ""},
        ExchangeCase{"gems_one_fish_short", "Gem-5-200", 199, 3, "Your fish is not enough!", false, 199, 3, "", ""},
        ExchangeCase{"gems_for_all_fish", "Gem-5-200", 200, 3, "Are you sure?", true, 0, 8, "clip11", "gemGroup"},
        ExchangeCase{"big_fish_offer", "Fish-550-50", 1, 60, "Are you sure?", true, 551, 10, "clip10", "fishGroup"},
        ExchangeCase{"big_gem_offer_short", "Gem-30-1000", 999, 0, "Your fish is not enough!", false, 999, 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WardrobeLab, DecliningChangesNothingAndARefusalClearsThePendingOffer) {
    Boot();
    // 300 fish cover the price of 200 but not that of 1000, so the same balances serve both the
    // question and the refusal.
    Open(0, 300, 20);
    Press("TabExchange");
    Press("Gem-5-200");
    ShopOffering* shop = ShopOffering::Instance.get();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->currentBuy, "Gem-5-200");
    Press("BtnNo");
    EXPECT_EQ(data->GetFish(), 300);
    EXPECT_EQ(data->GetGem(), 20);
    // A refusal after that leaves nothing to confirm: a stray confirmation moves no currency.
    Press("Gem-30-1000");
    EXPECT_EQ(NoticeText(), "Your fish is not enough!");
    EXPECT_EQ(shop->currentBuy, "");
    // Calls the confirmation directly, since a refusal shows no BtnYes to press.
    shop->BufConfirm();
    EXPECT_EQ(data->GetFish(), 300);
    EXPECT_EQ(data->GetGem(), 20);
}

TEST_F(WardrobeLab, NamesWithoutARateOfferNothing) {
    Boot();
    Open(0, 500, 500);
    ShopOffering* shop = ShopOffering::Instance.get();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(notice, nullptr);
    struct Row {
        const char* name;
        bool logged;
    };
    // Coin-10-10 has the right form but an unknown kind, so it is passed over without a log line.
    // The others break the form: a word for the amount, a missing part, or an extra dash that
    // makes a part too many.
    for (Row r : {Row{"Coin-10-10", false}, Row{"Fish-ten-10", true}, Row{"Gem-5", true}, Row{"Fish--5-10", true},
                  Row{"Gem-5-200-1", true}}) {
        // Logged searches all collected lines, so the previous row's message has to go first.
        logs.clear();
        // The shop reads the offer from the object's name, so a bare object is enough to stand as
        // a card.
        GameObject* button = GameObject::Create(r.name);
        shop->Buy(button);
        Settle(1);
        EXPECT_FALSE(NoticeShown()) << r.name;
        EXPECT_EQ(shop->currentBuy, "") << r.name;
        EXPECT_EQ(Logged("is not of the form kind-amount-price"), r.logged) << r.name;
        EXPECT_EQ(data->GetFish(), 500);
        EXPECT_EQ(data->GetGem(), 500);
    }
    EXPECT_EQ(TextAt("Canvas/FishBalance/Text"), "500");
}

// Parsing is static and works on the text alone, so no engine or fixture is needed. An empty
// price, an amount too large and an explicit plus sign all give no offer.
TEST(ShopOfferingParse, ReadsKindAmountAndPrice) {
    auto o = ShopOffering::ParseOffer("Fish-100-10");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->kind, "Fish");
    EXPECT_EQ(o->amount, 100);
    EXPECT_EQ(o->price, 10);
    EXPECT_FALSE(ShopOffering::ParseOffer("Fish-100-"));
    EXPECT_FALSE(ShopOffering::ParseOffer("Fish-99999999999-1")) << "out of range";
    EXPECT_FALSE(ShopOffering::ParseOffer("Fish-+5-1"));
}

}  // namespace
}  // namespace wardrobe_test
