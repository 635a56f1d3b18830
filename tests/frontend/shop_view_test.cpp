// What the shop shows: the stage's buttons and action area for owned and unowned skins, the
// carousel's windows, its glide to the equipped skin and its snap after a drag.
#include <cmath>

#include <ostream>

#include "tests/frontend/shop_lab.h"

namespace shop_test {
namespace {

// The sheet tag a display penguin's body slot shows ("3" for entry 2).
std::string Wears(ShopManager* shop, bool red) {
    // A missing body, skin or sprite gives "", so the comparison in the test fails with a readable
    // value. A name without a slash comes back whole, because find then returns npos.
    GameObject* body = red ? shop->red.get() : shop->blue.get();
    LoadSkin* skin = body ? body->GetComponentInChildren<LoadSkin>(true) : nullptr;
    if (!skin || !skin->spriter[0] || !skin->spriter[0]->sprite()) return "";
    const std::string& n = skin->spriter[0]->sprite()->name;
    return n.substr(0, n.find('/'));
}

TEST_F(ShopLab, TheStageOpensOnTheEquippedSkin) {
    Boot();
    // Stored before Open so the shop finds the flags on loading. The array has four entries for
    // six skins, and index 3 is both owned and equipped.
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, false, true});
    Open(0, 0, 3);
    ShowStage();
    EXPECT_EQ(shop->currentOpt, 3);
    EXPECT_EQ(shop->nama->text(), "Skin4");
    EXPECT_EQ(Wears(shop, false), "4");
    EXPECT_EQ(Wears(shop, true), "4");
    EXPECT_EQ(shop->spr->sprite(), shop->btok);
    // Opening the stage reports exactly one view, even though the cards were on display first.
    EXPECT_EQ(Events("view_char").size(), 1u);
}

// One stop on the stage and what its action area must show. index is also the number of Next
// clicks needed, since the stage opens on skin 0.
struct ShownCase {
    const char* name;
    int index;
    bool owned;
    std::string price;  // "" for owned
    bool gemIcon, fishIcon;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
class StageShows : public ShopLab, public ::testing::WithParamInterface<ShownCase> {};

// Walks to the skin by real clicks and then checks the whole action area. An owned skin has no
// price, no currency icon and no trial button; an unowned one has all three, with the icon of its
// own currency.
TEST_P(StageShows, TheActionAreaForTheSkin) {
    const ShownCase& c = GetParam();
    Boot();
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, true, false, false, false});
    Open(0, 0);
    ShowStage();
    for (int i = 0; i < c.index; ++i) ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    EXPECT_EQ(shop->spr->sprite(), c.owned ? shop->btok : shop->btbuy);
    EXPECT_EQ(shop->txtPrice->text(), c.price);
    EXPECT_EQ(Shown("Stage", "TxtPrice/imgGem"), c.gemIcon);
    EXPECT_EQ(Shown("Stage", "TxtPrice/imgFish"), c.fishIcon);
    EXPECT_EQ(Shown("Stage", "BtnTrial"), !c.owned);
    // The action button has two places: one for standing alone and one that leaves room for the
    // trial button.
    EXPECT_EQ(shop->spr->transform().localPosition().x,
              c.owned ? ShopManager::kActionXOwned : ShopManager::kActionXWithTrial);
    // Sheets are numbered from 1, so index 4 wears sheet "5".
    EXPECT_EQ(Wears(shop, false), std::to_string(c.index + 1));
}

// Both currencies appear, and "owned_gem_skin" shows that ownership wins: Skin3 sells for 20 gems,
// but its set flag hides both price and icon.
INSTANTIATE_TEST_SUITE_P(Shop, StageShows,
                         ::testing::Values(ShownCase{"owned_starter", 0, true, "", false, false},
                                           ShownCase{"fish_price", 1, false, "100", false, true},
                                           ShownCase{"owned_gem_skin", 2, true, "", false, false},
                                           ShownCase{"gem_price", 4, false, "50", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ends are guarded twice, by hiding the button and by the method itself refusing to move.
TEST_F(ShopLab, ThePrevAndNextButtonsStopAtTheEnds) {
    Boot();
    Open(0, 0);
    ShowStage();
    EXPECT_FALSE(Shown("Stage", "BtnPrev")) << "the first skin has no previous";
    EXPECT_TRUE(Shown("Stage", "BtnNext"));
    // Called directly, since the button that would call it is hidden here.
    shop->PrevChar();
    EXPECT_EQ(shop->currentOpt, 0);
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    EXPECT_TRUE(Shown("Stage", "BtnPrev"));
    // Starts at 1 because one Next click has already been made; four more lead from index 1 to 5.
    for (int i = 1; i < kCount - 1; ++i) ASSERT_TRUE(ui::Click(Under("Stage", "BtnNext")));
    EXPECT_EQ(shop->currentOpt, kCount - 1);
    EXPECT_FALSE(Shown("Stage", "BtnNext")) << "the last skin has no next";
    shop->NextChar();
    EXPECT_EQ(shop->currentOpt, kCount - 1) << "no wrap past the last";
    EXPECT_EQ(shop->nama->text(), "Skin6");
    ASSERT_TRUE(ui::Click(Under("Stage", "BtnPrev")));
    EXPECT_EQ(shop->currentOpt, kCount - 2);
    EXPECT_TRUE(Shown("Stage", "BtnNext"));
}

// No owned flags are stored, so the equipped index alone decides where the stage opens, and the
// buttons must be right without a single click.
TEST_F(ShopLab, TheStageOpenedOnTheLastSkinHidesNext) {
    Boot();
    Open(0, 0, kCount - 1);
    ShowStage();
    EXPECT_FALSE(Shown("Stage", "BtnNext"));
    EXPECT_TRUE(Shown("Stage", "BtnPrev"));
}

// Index 40 lies far beyond the six skins; both the carousel and the stage must fall back to 0
// rather than read past the catalogue.
TEST_F(ShopLab, AnUnknownEquippedIndexOpensOnTheFirstSkin) {
    Boot();
    Open(0, 0, 40);
    EXPECT_EQ(swipe->currentOpt, 0);
    ShowStage();
    EXPECT_EQ(shop->currentOpt, 0);
    EXPECT_EQ(shop->nama->text(), "Skin1");
}

// ------------------------------------------------------------ the carousel

struct WindowCase {
    const char* name;
    // Scrollbar value, from 0 at the first card to 1 at the last.
    float scroll;
    int n;
    int card;  // -1: no window holds it
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
// CardAt is static and works on its arguments alone, so no engine or fixture is needed.
class CardWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CardWindows, HoldValuesStrictlyWithinHalfAGap) {
    EXPECT_EQ(SwipeMap::CardAt(GetParam().scroll, GetParam().n), GetParam().card);
}

// The odd inputs are covered as well: a single card holds whatever the scroll is, no cards give
// -1, and so does a NaN, which compares false with everything.
INSTANTIATE_TEST_SUITE_P(Shop, CardWindows,
                         ::testing::Values(WindowCase{"start", 0.0f, 6, 0}, WindowCase{"end", 1.0f, 6, 5},
                                           WindowCase{"near_2", 0.45f, 6, 2}, WindowCase{"near_3", 0.55f, 6, 3},
                                           WindowCase{"boundary_2_3", 0.5f, 6, -1},
                                           WindowCase{"single_card", 0.7f, 1, 0}, WindowCase{"no_cards", 0.0f, 0, -1},
                                           WindowCase{"not_a_number", std::nanf(""), 6, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopLab, TheCarouselBuildsACardPerSkin) {
    Boot();
    // Index 3 is owned while index 0 stays equipped, so the target check below can tell the last
    // owned card from the equipped one.
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, false, true});
    Open(0, 0);
    // Cards carry the asset's name, two-digit id included, not the display name.
    GameObject* card = Under("Carousel", "ScrollView/Content/04_Skin4");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(TextOf("Carousel", "ScrollView/Content/04_Skin4/Group/Papan/Name"), "Skin4");
    auto* icon = card->transform().Find("BodyLeft")->gameObject()->GetComponent<ui::Image>();
    ASSERT_TRUE(icon->sprite());
    EXPECT_EQ(icon->sprite()->name, "icon4");
    auto* right = card->transform().Find("BodyRight")->gameObject()->GetComponent<SetupSkin2D>();
    ASSERT_TRUE(right->bagianTubuh[1] && right->bagianTubuh[1]->sprite());
    // Slot 1 of the right-hand body shows sprite 1 of the skin's own sheet, which proves that the
    // card was dressed from the sheet and not only given an icon.
    EXPECT_EQ(right->bagianTubuh[1]->sprite()->name, "4/1");
    // The owned card with the highest index is the one ScrollToCurrent showed.
    EXPECT_EQ(swipe->target.get(), card);
    EXPECT_EQ(swipe->pos.size(), static_cast<size_t>(kCount));
    // Positions run from 0 to 1 in even steps, so the last of six is 5 / 5.
    EXPECT_FLOAT_EQ(swipe->pos[5], 1.0f);
}

TEST_F(ShopLab, BeforeAnyTouchTheCarouselGlidesToTheEquippedSkin) {
    Boot();
    prefs::PlayerPrefsX::SetBoolArray("charStatus", {true, false, false, false, true});
    Open(0, 0, 4);
    // 120 frames of 1/60 s are two seconds of gliding. The row has to come to rest near 0.8, the
    // position of card 4, with no input at all.
    Settle(120);
    ui::Scrollbar* bar = swipe->scrollBar->GetComponent<ui::Scrollbar>();
    EXPECT_NEAR(bar->value(), swipe->pos[4], 0.002f);
    EXPECT_EQ(swipe->currentOpt, 4);
    GameObject* centre = Under("Carousel", "ScrollView/Content/05_Skin5");
    GameObject* side = Under("Carousel", "ScrollView/Content/04_Skin4");
    // The centred card is at full size with its details visible; its neighbour has shrunk to 0.6
    // with its details faded out. Both are eased towards, hence the tolerances.
    EXPECT_NEAR(centre->transform().localScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(side->transform().localScale().x, 0.6f, 1e-3);
    EXPECT_NEAR(centre->transform().Find("Group")->gameObject()->GetComponent<ui::CanvasGroup>()->alpha(), 1.0f, 1e-3);
    EXPECT_NEAR(side->transform().Find("Group")->gameObject()->GetComponent<ui::CanvasGroup>()->alpha(), 0.0f, 1e-3);
    // The card stands in the middle of the screen.
    auto* rt = ui::RectTransform::Of(centre);
    EXPECT_NEAR(rt->screenPosition().x, 270, 2);
    EXPECT_EQ(TextOf("Carousel", "BtnAction/Text"), "Equip");
}

struct DragCase {
    const char* name;
    // Divided by kCount - 1 this becomes a bar value: 2.3 / 5 = 0.46, which is nearer to card 2 at
    // 0.4 than to card 3 at 0.6.
    float releaseAt;  // in cards (2.3 = between cards 2 and 3, nearer 2)
    int settles;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
class Dragging : public ShopLab, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Dragging, ReleasedBetweenCardsSettlesOnTheNearerOne) {
    Boot();
    Open(0, 0);
    Settle(30);
    ui::Scrollbar* bar = swipe->scrollBar->GetComponent<ui::Scrollbar>();
    auto& in = eng.Service<input::Input>();
    // A finger on the view drags the row; here the bar follows the finger to the release point.
    in.QueueEvent(input::InputEvent::PointerDown({270, 500}));
    Settle(1);
    bar->setValue(GetParam().releaseAt / (kCount - 1));
    Settle(3);
    in.QueueEvent(input::InputEvent::PointerUp({270, 500}));
    Settle(120);
    EXPECT_EQ(swipe->currentOpt, GetParam().settles);
    EXPECT_NEAR(bar->value(), swipe->pos[GetParam().settles], 0.002f);
    // The glide test covers the row before any touch; this flag must be set once the player has
    // touched it.
    EXPECT_TRUE(swipe->isAlreadyInit);
    const SkinRow& row = kSkins[GetParam().settles];
    // No flags are stored in this test, so the cards it settles on are unowned and must show
    // price, currency icon and trial button.
    EXPECT_EQ(swipe->txtPrice->text(), std::to_string(row.price));
    EXPECT_EQ(Shown("Carousel", "PriceGroup/TxtPrice/imgGem"), row.type == SkinSO::TypeSkin::gem);
    EXPECT_EQ(Shown("Carousel", "PriceGroup/TxtPrice/imgFish"), row.type == SkinSO::TypeSkin::coin);
    EXPECT_TRUE(Shown("Carousel", "BtnTrial"));
}

// 4.9 / 5 = 0.98 checks the snap at the end of the row, where there is no further card to the
// right.
INSTANTIATE_TEST_SUITE_P(Shop, Dragging,
                         ::testing::Values(DragCase{"nearer_2", 2.3f, 2}, DragCase{"nearer_3", 2.7f, 3},
                                           DragCase{"last", 4.9f, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaves once from the cards and once from the stage. The second visit loads the scene directly
// instead of through Open, so swipe and shop are not looked up again; the test uses only Find,
// which searches the live objects.
TEST_F(ShopLab, BackingOutOfEitherFormLoadsTheMenu) {
    Boot();
    Open(0, 0);
    ASSERT_TRUE(ui::Click(Find("BtnBack")));
    Settle(2);
    EXPECT_EQ(Scene(), "Menu");
    eng.LoadSceneNow("Shop");
    Settle(1);
    ShowStage();
    ASSERT_TRUE(ui::Click(Find("BtnBack")));
    Settle(2);
    EXPECT_EQ(Scene(), "Menu");
}

}  // namespace
}  // namespace shop_test
