// "Clothes": the wardrobe and the currency exchange. A snowy backdrop with the blue and the red
// penguin side by side on an ice floe; the camera looks at one of them at a time. Along the top: a
// way back to the menu, the fish and gem balances and two tabs. "Wardrobe" browses the hats and
// glasses of the penguin in view (a locked hat shows the best score it needs and hides the OK
// button); "Exchange" trades fish and gems at the rates written into the offer cards' names.
#include <functional>
#include <string>

#include "assets/accessory_art.h"
#include "assets/menu_art.h"
#include "assets/penguin_art.h"
#include "assets/shop_art.h"
#include "assets/wardrobe_art.h"
#include "core/GoMain.h"
#include "core/Sfx.h"
#include "frontend/AccManager.h"
#include "frontend/Accs.h"
#include "frontend/CharDB.h"
#include "frontend/CurrencyUI.h"
#include "frontend/LoadSkin.h"
#include "frontend/ShopOffering.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/penguin_kit.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

// The camera frames one penguin: 3.8 world units of height on the 960-unit canvas. The two
// penguins stand 2 units apart (where the camera looks), so this view holds the one in view
// whole and none of the other.
constexpr float kZoom = 0.6f;
constexpr float kCameraSize = 3.2f * kZoom;
constexpr float kPenguinScale = 2.0f * kZoom;
constexpr float kFeetY = -1.0f * kZoom;
constexpr Color kTabOn{0.96f, 0.55f, 0.16f, 1};
constexpr Color kTabOff{0.16f, 0.36f, 0.62f, 0.9f};
constexpr Color kRoundTint{0.85f, 0.93f, 1, 1};
constexpr int kCoinsPerGroup = 8;

// The offers, named kind-gained-price: "Fish" buys fish with gems, "Gem" buys gems with fish.
constexpr const char* kOffers[] = {"Fish-100-10", "Fish-550-50", "Gem-5-200", "Gem-30-1000"};

void Tap() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(9);
}

void BuildBackdrop() {
    auto picture = [](const std::string& name, const std::string& sprite, engine::Vector3 at, engine::Vector3 scale,
                      const std::string& layer, int order, Color tint = Color::white()) {
        GameObject* go = GameObject::Create(name);
        go->transform().setPosition(at);
        go->transform().setLocalScale(scale);
        auto* r = go->AddComponent<render::SpriteRenderer>();
        r->setSprite(Art(sprite));
        r->setSortingLayerName(layer);
        r->setSortingOrder(order);
        r->setColor(tint);
    };
    // Laid out for the unzoomed view and brought to this one; wide pieces keep their width so
    // they reach past both penguins.
    auto at = [](float x, float y) { return engine::Vector3{x * kZoom, y * kZoom, 0}; };
    auto size = [](float x, float y) { return engine::Vector3{x * kZoom, y * kZoom, 1}; };
    auto wide = [](float x, float y) { return engine::Vector3{x, y * kZoom, 1}; };
    picture("Sky", "Sky", at(0, 0.6f), wide(6.5f, 1.6f), "Background", 0);
    picture("FarMountains", "Mountain2", at(0, -1.2f), wide(1.6f, 1.3f), "Background", 1);
    picture("Mountain0", "Mountain0", at(-2.6f, -1.2f), size(1.0f, 0.9f), "Background", 3);
    picture("Mountain1", "Mountain1", at(2.6f, -1.2f), size(0.9f, 0.8f), "Background", 2);
    picture("Sea", "Water", at(0, -1.6f), wide(2.4f, 1.0f), "Foreground", 0);
    picture("SeaDeep", "WaterDeep", at(0, -3.9f), wide(10, 7), "Foreground", -1);
    picture("Floe", "IceFloe1", at(0, -1.25f), wide(1.7f, 1.2f), "Platform", 0);
    for (int i = 0; i < 7; ++i)
        picture("Snow" + std::to_string(i), "Snowflake", at(-2.4f + 0.8f * i, 2.6f - (i % 3) * 1.4f),
                size(0.4f + 0.1f * (i % 3), 0.4f + 0.1f * (i % 3)), "Foreground", 2, {1, 1, 1, 0.6f});
}

// A display penguin ("B" or "R", which picks the belt) standing on the floe; no physics.
PenguinLooks MakeDisplayPenguin(const std::string& name, float x, int sortingBase) {
    GameObject* p = GameObject::Create(name);
    p->transform().setPosition({x, kFeetY + assets::kPenguinHeight / 2 * kPenguinScale, 0});
    p->transform().setLocalScale({kPenguinScale, kPenguinScale, 1});
    PenguinLooks looks = DressPenguinSkin(p, sortingBase);
    // The marker of which button moves which penguin means nothing here.
    if (Transform* marker = p->transform().Find("Triangle")) marker->gameObject()->SetActive(false);
    return looks;
}

// A pill with a currency icon ("Icon") and its number, at the top right.
ui::Text* MakeBalance(Transform* canvas, const std::string& name, const std::string& icon, Vector2 pos) {
    ui::Image* pill = MakeImage(canvas, name, pos, {190, 56}, Color::white(), Art("MenuPill"), Anchor::TopRight());
    pill->setRaycastTarget(false);
    MakeImage(&pill->transform(), "Icon", {-68, 0}, {52, 52}, Color::white(), Art(icon))->setRaycastTarget(false);
    ui::Text* t = MakeText(&pill->transform(), "Text", "0", 30, {22, 0}, {130, 48}, palette::kText,
                           render::TextAnchor::MiddleRight);
    t->setBold(true);
    return t;
}

ui::Button* MakeArrow(Transform* parent, const std::string& name, Vector2 pos, bool left, std::function<void()> fn) {
    ui::Button* b =
        MakeButton(parent, name, "", pos, {84, 84}, kRoundTint, std::move(fn), Anchor::Center(), Art("MenuRoundButton"));
    ui::Image* icon = MakeImage(&b->transform(), "Icon", {0, 0}, {50, 50}, Color::white(), Art("ShopIconArrow"));
    icon->setRaycastTarget(false);
    if (left) icon->transform().setLocalScale({-1, 1, 1});
    return b;
}

// A lock badge; its first child is the text of the threshold. Hidden.
GameObject* MakeLockBadge(Transform* parent, const std::string& name, Vector2 pos) {
    ui::Image* badge = MakeImage(parent, name, pos, {200, 64}, Color::white(), Art("WardrobeLockBadge"));
    badge->setRaycastTarget(false);
    ui::Text* score = MakeText(&badge->transform(), "Score", "", 30, {30, 2}, {120, 50}, palette::kText);
    score->setBold(true);
    badge->gameObject()->SetActive(false);
    return badge->gameObject();
}

// The wardrobe's controls over the penguin in view.
GameObject* BuildWardrobe(Transform* canvas, const PenguinLooks& blue, const PenguinLooks& red) {
    GameObject* root = MakeRect(canvas, "Wardrobe", {0, 0}, {0, 0}, Anchor::Stretch())->gameObject();
    Transform* r = &root->transform();
    auto* acc = root->AddComponent<AccManager>();
    engine::Ref<AccManager> ref(acc);
    auto call = [ref](void (AccManager::*op)()) {
        return [ref, op] {
            if (ref) (ref.get()->*op)();
        };
    };
    auto tapThen = [&call](void (AccManager::*op)()) {
        return [fn = call(op)] {
            Tap();
            fn();
        };
    };
    acc->red = red.skin ? red.skin->gameObject()->transform().parent()->gameObject() : nullptr;
    acc->blue = blue.skin ? blue.skin->gameObject()->transform().parent()->gameObject() : nullptr;
    acc->btbuy = Art("WardrobeButtonLocked");
    acc->btok = Art("WardrobeButtonOk");

    ui::Image* best = MakeImage(r, "BestScore", {0, -240}, {200, 54}, Color::white(), Art("MenuPill"));
    best->setRaycastTarget(false);
    MakeText(&best->transform(), "Label", "Best", 26, {-45, 0}, {90, 44}, palette::kText)->setBold(true);
    acc->txtHiscore = MakeText(&best->transform(), "TxtHiscore", "0", 30, {45, 0}, {100, 44}, palette::kText);
    acc->txtHiscore->setBold(true);

    // Hat row beside the head, glasses row beside the eyes.
    MakeImage(r, "HatGlyph", {-140, 140}, {48, 48}, Color::white(), Art("WardrobeIconHat"))->setRaycastTarget(false);
    MakeImage(r, "GlassGlyph", {-140, 0}, {48, 48}, Color::white(), Art("WardrobeIconGlasses"))
        ->setRaycastTarget(false);
    acc->hatPrev = MakeArrow(r, "BtnHatPrev", {-215, 140}, true, tapThen(&AccManager::PrevHat))->gameObject();
    acc->hatNext = MakeArrow(r, "BtnHatNext", {215, 140}, false, tapThen(&AccManager::NextHat))->gameObject();
    acc->glassPrev = MakeArrow(r, "BtnGlassPrev", {-215, 0}, true, tapThen(&AccManager::PrevGlass))->gameObject();
    acc->glassNext = MakeArrow(r, "BtnGlassNext", {215, 0}, false, tapThen(&AccManager::NextGlass))->gameObject();

    acc->priceHat = MakeLockBadge(r, "PriceHat", {0, 240});
    acc->priceGlass = MakeLockBadge(r, "PriceGlass", {0, 60});

    // Which penguin: the red one is to the right of the blue one.
    ui::Button* toRed = MakeButton(r, "BtnCharNext", "", {195, -240}, {130, 64}, {0.90f, 0.30f, 0.28f, 1},
                                   tapThen(&AccManager::NextChar), Anchor::Center(), Art("Button"));
    MakeText(&toRed->transform(), "Text", "Red", 28, {-12, 2}, {80, 50}, palette::kText)->setBold(true);
    MakeImage(&toRed->transform(), "Icon", {40, 0}, {36, 36}, Color::white(), Art("ShopIconArrow"))
        ->setRaycastTarget(false);
    ui::Button* toBlue = MakeButton(r, "BtnCharPrev", "", {-195, -240}, {130, 64}, {0.25f, 0.52f, 0.95f, 1},
                                    tapThen(&AccManager::PrevChar), Anchor::Center(), Art("Button"));
    MakeText(&toBlue->transform(), "Text", "Blue", 28, {12, 2}, {80, 50}, palette::kText)->setBold(true);
    ui::Image* back = MakeImage(&toBlue->transform(), "Icon", {-44, 0}, {36, 36}, Color::white(), Art("ShopIconArrow"));
    back->setRaycastTarget(false);
    back->transform().setLocalScale({-1, 1, 1});
    acc->charNext = toRed->gameObject();
    acc->charPrev = toBlue->gameObject();

    ui::Button* ok = MakeButton(r, "BtnChoose", "", {0, -345}, {240, 88}, Color::white(),
                                tapThen(&AccManager::ChooseAccs), Anchor::Center(), Art("WardrobeButtonOk"));
    acc->spr = ok->gameObject()->GetComponent<ui::Image>();
    return root;
}

// One offer card: a button named after its rate, showing what it gives and what it costs.
void MakeOfferCard(Transform* parent, const std::string& name, Vector2 pos, engine::Ref<ShopOffering> shop) {
    auto offer = ShopOffering::ParseOffer(name);
    bool fish = offer && offer->kind == "Fish";
    ui::Button* card = MakeButton(parent, name, "", pos, {230, 150}, Color::white(), {}, Anchor::Center(),
                                  Art("WardrobeOfferCard"));
    engine::Ref<GameObject> self(card->gameObject());
    card->onClick.AddListener([shop, self] {
        Tap();
        if (shop && self) shop->Buy(self.get());
    });
    Transform* c = &card->transform();
    MakeImage(c, "GainIcon", {-48, 28}, {64, 64}, Color::white(), Art(fish ? "IconFish" : "IconGem"))
        ->setRaycastTarget(false);
    ui::Text* gain = MakeText(c, "Gain", offer ? std::to_string(offer->amount) : "?", 40, {36, 28}, {120, 56},
                              palette::kDarkText, render::TextAnchor::MiddleLeft);
    gain->setBold(true);
    MakeImage(c, "PriceIcon", {-40, -40}, {34, 34}, Color::white(), Art(fish ? "IconGem" : "IconFish"))
        ->setRaycastTarget(false);
    ui::Text* cost = MakeText(c, "Price", offer ? std::to_string(offer->price) : "?", 28, {28, -40}, {110, 40},
                              palette::kText, render::TextAnchor::MiddleLeft);
    cost->setBold(true);
}

// The exchange: a shaded panel of offer cards.
GameObject* BuildExchange(Transform* canvas) {
    ui::Image* shade = MakeDimLayer(canvas, "Exchange");
    GameObject* root = shade->gameObject();
    Transform* r = &root->transform();
    // The exchange lives on the canvas so it is published before its panel is first shown.
    auto* shop = canvas->gameObject()->AddComponent<ShopOffering>();
    shop->panel = root;
    ui::Image* box = MakePanelBox(r, "Panel", "", {500, 430}, {0, -20});
    box->setRaycastTarget(false);
    Transform* b = &box->transform();
    MakeImage(b, "Icon", {-120, 170}, {54, 54}, Color::white(), Art("WardrobeIconSwap"))->setRaycastTarget(false);
    MakeText(b, "Title", "Exchange", 40, {20, 170}, {240, 60}, palette::kDarkText)->setBold(true);
    engine::Ref<ShopOffering> ref(shop);
    const Vector2 at[] = {{-122, 55}, {122, 55}, {-122, -120}, {122, -120}};
    for (int i = 0; i < 4; ++i) MakeOfferCard(b, kOffers[i], at[i], ref);
    shop->btnOffering = b->GetChild(2)->gameObject();
    root->SetActive(false);
    return root;
}

// The coins that fly into a balance icon: a group under the canvas, its coins hidden.
void MakeCoinGroup(Transform* canvas, const std::string& name, const std::string& sprite, Vector2 at) {
    GameObject* group = MakeRect(canvas, name, at, {170, 130})->gameObject();
    for (int i = 0; i < kCoinsPerGroup; ++i) {
        ui::Image* coin = MakeImage(&group->transform(), "Coin" + std::to_string(i), {0, 0},
                                    {CurrencyUI::kCoinSize, CurrencyUI::kCoinSize}, Color::white(), Art(sprite));
        coin->setRaycastTarget(false);
        coin->gameObject()->SetActive(false);
    }
}

// Shows the record's balances when the screen opens.
class BalanceOnStart : public engine::Component {
public:
    void Start() override {
        if (ShopOffering* s = ShopOffering::Instance.get()) s->SetCurrency();
    }
};

void BuildClothes() {
    GameObject* cam = MakeCamera(palette::kSky, kCameraSize);
    cam->transform().setPosition(AccManager::kCameraBlue);
    MakeEventSystem();
    GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu";
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    db->hPrice.assign(std::begin(assets::kHatScoreThresholds), std::end(assets::kHatScoreThresholds));
    BuildBackdrop();

    PenguinLooks blue = MakeDisplayPenguin("B", AccManager::kCameraBlue.x, 0);
    PenguinLooks red = MakeDisplayPenguin("R", AccManager::kCameraRed.x, 10);
    auto* accs = GameObject::Create("Accs")->AddComponent<Accs>();
    accs->BlueHatSlot = blue.hat;
    accs->BlueGlassesSlot = blue.glasses;
    accs->RedHatSlot = red.hat;
    accs->RedGlassesSlot = red.glasses;

    GameObject* canvasObject = MakeCanvas("Canvas", 0);
    Transform* canvas = &canvasObject->transform();
    GameObject* wardrobe = BuildWardrobe(canvas, blue, red);
    GameObject* exchange = BuildExchange(canvas);
    // The balances stand above the exchange's shade: its coins fly into them.
    ShopOffering* shop = canvasObject->GetComponent<ShopOffering>();
    shop->txtFish = MakeBalance(canvas, "FishBalance", "IconFish", {-110, -44});
    shop->txtGem = MakeBalance(canvas, "GemBalance", "IconGem", {-110, -106});
    canvasObject->AddComponent<BalanceOnStart>();

    ui::Button* back = MakeButton(canvas, "BtnBack", "", {70, -62}, {100, 100}, kRoundTint, [] {
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
        engine::SceneManager::LoadScene("Menu");
    }, Anchor::TopLeft(), Art("MenuRoundButton"));
    MakeImage(&back->transform(), "Icon", {0, 0}, {56, 56}, Color::white(), Art("MenuIconBack"))->setRaycastTarget(false);

    engine::Ref<GameObject> wardrobeRef(wardrobe), exchangeRef(exchange);
    ui::Button* wardrobeTab = MakeButton(canvas, "TabWardrobe", "Wardrobe", {-95, -170}, {180, 64}, kTabOn, {},
                                         Anchor::Top(), Art("Button"));
    ui::Button* exchangeTab = MakeButton(canvas, "TabExchange", "Exchange", {95, -170}, {180, 64}, kTabOff, {},
                                         Anchor::Top(), Art("Button"));
    engine::Ref<ui::Button> wardrobeTabRef(wardrobeTab), exchangeTabRef(exchangeTab);
    auto show = [=](bool dressing) {
        return [=] {
            Tap();
            if (wardrobeRef) wardrobeRef->SetActive(dressing);
            if (exchangeRef) exchangeRef->SetActive(!dressing);
            if (wardrobeTabRef) wardrobeTabRef->gameObject()->GetComponent<ui::Image>()->setColor(dressing ? kTabOn : kTabOff);
            if (exchangeTabRef) exchangeTabRef->gameObject()->GetComponent<ui::Image>()->setColor(dressing ? kTabOff : kTabOn);
            if (!dressing)
                if (ShopOffering* s = ShopOffering::Instance.get()) s->SetCurrency();
        };
    };
    wardrobeTab->onClick.AddListener(show(true));
    exchangeTab->onClick.AddListener(show(false));

    // The coins, drawn over everything on the canvas, and the icons they fly to.
    MakeCoinGroup(canvas, "fishGroup", "IconFish", {0, -40});
    MakeCoinGroup(canvas, "gemGroup", "IconGem", {0, -40});
    auto* currency = canvasObject->AddComponent<CurrencyUI>();
    currency->fishIcon = ui::RectTransform::Of(canvas->Find("FishBalance/Icon")->gameObject());
    currency->gemIcon = ui::RectTransform::Of(canvas->Find("GemBalance/Icon")->gameObject());

    MakeNotice();
    MakeSfx();
}

}  // namespace

void RegisterClothes(engine::Engine& engine) {
    assets::RegisterMenuArt(engine.resources());
    assets::RegisterShopArt(engine.resources());
    assets::RegisterWardrobeArt(engine.resources());
    engine.RegisterScene("Clothes", BuildClothes);
}

}  // namespace scenes
