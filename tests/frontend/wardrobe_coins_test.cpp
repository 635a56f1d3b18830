// The coins after an exchange: all pop up at once around their group, then fly one by one into
// the balance icon and take its size; a second run starts again from the pop.
#include <cmath>

#include "platform/engine/random.h"
#include "tests/frontend/wardrobe_lab.h"

namespace wardrobe_test {
namespace {

class Coins : public WardrobeLab {
protected:
    void SetUp() override {
        Boot();
        Open(0, 100, 100);
        anim = CurrencyUI::instance.get();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->fishIcon.get(), nullptr);
        ASSERT_NE(anim->gemIcon.get(), nullptr);
    }
    std::vector<GameObject*> CoinsOf(const std::string& group) const {
        std::vector<GameObject*> out;
        GameObject* g = Any(group);
        for (int i = 0; g && i < g->transform().childCount(); ++i) out.push_back(g->transform().GetChild(i)->gameObject());
        return out;
    }
    static ui::RectTransform* Rect(GameObject* go) { return go->GetComponent<ui::RectTransform>(); }
    static float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // Pop, shake and flight all start and end inside this many 10 ms frames (8 coins).
    static constexpr int kWholeRunFrames = 150;
    static constexpr double kDt = 0.01;

    // Every coin shown, 53 x 53, at scale 0, on a whole-number spot inside the pop area.
    void ExpectPopStart(const std::vector<GameObject*>& coins) {
        for (GameObject* coin : coins) {
            EXPECT_TRUE(coin->activeSelf());
            EXPECT_EQ(Rect(coin)->sizeDelta(), engine::Vector2(53, 53));
            EXPECT_EQ(coin->transform().localScale(), engine::Vector3(0, 0, 0));
            engine::Vector3 p = coin->transform().localPosition();
            EXPECT_EQ(p.x, std::floor(p.x));
            EXPECT_EQ(p.y, std::floor(p.y));
            EXPECT_GE(p.x, -81);
            EXPECT_LE(p.x, 80);
            EXPECT_GE(p.y, -62);
            EXPECT_LE(p.y, 61);
            EXPECT_EQ(p.z, 0);
        }
    }
    void ExpectLanded(GameObject* coin, ui::RectTransform* icon) {
        EXPECT_LT(Distance(Rect(coin)->screenPosition(), icon->screenPosition()), 0.5f) << coin->name();
        EXPECT_EQ(Rect(coin)->sizeDelta(), icon->size()) << coin->name();
        EXPECT_EQ(coin->transform().localScale(), engine::Vector3(1, 1, 1)) << coin->name();
    }

    CurrencyUI* anim = nullptr;
};

TEST_F(Coins, FishCoinsPopAroundTheGroupThenFlyIntoTheFishIcon) {
    engine::Random::InitState(11);
    std::vector<GameObject*> coins = CoinsOf("fishGroup");
    ASSERT_EQ(coins.size(), 8u);
    for (GameObject* coin : coins) ASSERT_FALSE(coin->activeSelf());
    anim->RunAnim("fish");
    ExpectPopStart(coins);
    // Spots come from the shared generator: not all in one place.
    EXPECT_NE(coins[0]->transform().localPosition(), coins[1]->transform().localPosition());

    // Coin by coin: 30 ms apart the first coin is growing, the last not yet.
    Settle(10, kDt);
    EXPECT_GT(coins[0]->transform().localScale().x, 0.1f);
    EXPECT_EQ(coins[7]->transform().localScale().x, 0);

    // At 0.78 s the first coin (flight 0.24..0.74 s) has landed; the last (from 0.59 s) is on its way.
    Settle(68, kDt);
    ui::RectTransform* icon = anim->fishIcon.get();
    ExpectLanded(coins[0], icon);
    float last = Distance(Rect(coins[7])->screenPosition(), icon->screenPosition());
    EXPECT_GT(last, 0.5f) << "the last coin has not landed yet";

    Settle(kWholeRunFrames, kDt);
    for (GameObject* coin : coins) {
        ExpectLanded(coin, icon);
        EXPECT_TRUE(coin->activeSelf()) << "the coins stay where they land";
    }
    for (GameObject* coin : CoinsOf("gemGroup")) EXPECT_FALSE(coin->activeSelf());
}

TEST_F(Coins, GemCoinsFlyIntoTheGemIconAndOtherTextsDoNothing) {
    anim->RunAnim("coin");
    anim->RunAnim("Fish");
    Settle(kWholeRunFrames, kDt);
    for (const char* group : {"fishGroup", "gemGroup"})
        for (GameObject* coin : CoinsOf(group)) EXPECT_FALSE(coin->activeSelf()) << group;

    anim->RunAnim("gem");
    Settle(kWholeRunFrames, kDt);
    for (GameObject* coin : CoinsOf("gemGroup")) ExpectLanded(coin, anim->gemIcon.get());
}

TEST_F(Coins, ASecondRunStartsAgainFromThePop) {
    anim->RunAnim("gem");
    Settle(kWholeRunFrames, kDt);
    std::vector<GameObject*> coins = CoinsOf("gemGroup");
    for (GameObject* coin : coins) ExpectLanded(coin, anim->gemIcon.get());
    anim->RunAnim("gem");
    ExpectPopStart(coins);
    Settle(kWholeRunFrames, kDt);
    for (GameObject* coin : coins) ExpectLanded(coin, anim->gemIcon.get());
}

TEST_F(Coins, AConfirmedExchangeShowsTheNewBalanceAndItsCoinsEndOnTheIcon) {
    Press("TabExchange");
    Press("Fish-100-10");
    Press("BtnYes");
    // The balance is the record's at once, and still when the last coin lands.
    EXPECT_EQ(TextAt("Canvas/FishBalance/Text"), "200");
    EXPECT_EQ(TextAt("Canvas/GemBalance/Text"), "90");
    Settle(kWholeRunFrames, kDt);
    for (GameObject* coin : CoinsOf("fishGroup")) ExpectLanded(coin, anim->fishIcon.get());
    EXPECT_EQ(TextAt("Canvas/FishBalance/Text"), "200");
}

TEST_F(Coins, LeavingTheSceneMidFlightStopsQuietly) {
    anim->RunAnim("fish");
    Settle(30, kDt);
    eng.LoadSceneNow("Menu");
    Settle(kWholeRunFrames, kDt);
    EXPECT_EQ(Scene(), "Menu");
    EXPECT_FALSE(Logged("task failed"));
}

}  // namespace
}  // namespace wardrobe_test
