// "Shop": the penguin shop. A snowy backdrop, the fish and gem balances and a way back to the
// menu along the top; under them two tabs choose how to browse the skins: "Cards", a carousel of
// skin cards that snaps to the card in the middle, and "Stage", two penguins on an ice pedestal
// with previous and next buttons. Both sell, equip and lend the same skins: the big button buys
// or equips, the small screen button plays a rewarded advert for a one-run trial.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assets/menu_art.h"
#include "assets/penguin_art.h"
#include "assets/shop_art.h"
#include "core/GoMain.h"
#include "core/Sfx.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "frontend/SetupSkin2D.h"
#include "frontend/ShopManager.h"
#include "frontend/SwipeMap.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr const char* kCardTemplate = "Shop/SkinCard";
// Canvas units per world unit of the penguin parts on a card and on the stage.
constexpr float kCardPenguinScale = 190;
constexpr float kStagePenguinScale = 250;
// The carousel's view spans the screen; its local origin sits 150 units left of the middle, so
// the card ScrollToCurrent brings to local x 150 stands in the middle.
constexpr float kScreenWidth = 540;
constexpr float kViewPivotX = (kScreenWidth / 2 - SwipeMap::kScrollToOffset) / kScreenWidth;
constexpr float kCardSpacing = 290;
constexpr Color kTabOn{0.96f, 0.55f, 0.16f, 1};
constexpr Color kTabOff{0.16f, 0.36f, 0.62f, 0.9f};

// Keeps images of body parts fitted to their sprites (pivot at the part's joint, size by the
// part's world size) and lets mirrored twins show their source's sprite.
class PartFit : public engine::Component {
public:
    struct Twin {
        engine::Ref<ui::Image> image, source;
    };
    std::vector<engine::Ref<ui::Image>> parts;
    std::vector<Twin> twins;
    float unitsPerWorld = 200;

    void LateUpdate() override {
        for (const Twin& t : twins)
            if (t.image && t.source && t.image->sprite() != t.source->sprite()) t.image->setSprite(t.source->sprite());
        for (const auto& ref : parts) Fit(ref.get());
        for (const Twin& t : twins) Fit(t.image.get());
    }

private:
    void Fit(ui::Image* image) {
        if (!image) return;
        const auto& sprite = image->sprite();
        image->setColor(sprite ? Color::white() : Color{1, 1, 1, 0});
        if (!sprite) return;
        auto* rt = image->rectTransform();
        Vector2 size = sprite->worldSize();
        rt->setPivot(sprite->pivot);
        rt->setSizeDelta({size.x * unitsPerWorld, size.y * unitsPerWorld});
    }
};

// Shows a LoadSkin body (its renderers stay off) as UI images, so it can stand on a canvas.
class BodyMirror : public engine::Component {
public:
    engine::Ref<LoadSkin> skin;
    std::vector<engine::Ref<ui::Image>> images;  // one per body slot

    void LateUpdate() override {
        LoadSkin* s = skin.get();
        if (!s) return;
        for (size_t i = 0; i < images.size() && i < s->spriter.size(); ++i)
            if (ui::Image* image = images[i].get())
                if (render::SpriteRenderer* sr = s->spriter[i].get())
                    if (image->sprite() != sr->sprite()) image->setSprite(sr->sprite());
    }
};

// Slots in drawing order, back to front.
std::vector<int> SlotsBackToFront() {
    std::vector<int> order(assets::kPenguinSlots);
    for (int i = 0; i < assets::kPenguinSlots; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return assets::PenguinPartSortingOrder(a) < assets::PenguinPartSortingOrder(b);
    });
    return order;
}

// A display penguin for the stage: an object named `name` ("B" or "R", which picks the belt)
// whose child "Skin" carries the LoadSkin; its soles stand at the object's origin.
GameObject* MakeStagePenguin(Transform* parent, const std::string& name, Vector2 at) {
    GameObject* root = MakeRect(parent, name, at, {10, 10})->gameObject();
    GameObject* body = MakeRect(&root->transform(), "Skin", {0, 0}, {10, 10})->gameObject();
    auto* skin = body->AddComponent<LoadSkin>();
    GameObject* renderers = GameObject::Create("Renderers", &body->transform());
    for (int slot = 0; slot < assets::kPenguinSlots; ++slot) {
        auto* sr = GameObject::Create("Slot" + std::to_string(slot), &renderers->transform())
                       ->AddComponent<render::SpriteRenderer>();
        sr->setEnabled(false);
        skin->spriter.emplace_back(sr);
    }
    skin->blueBelt = Art("BeltBlue");
    skin->redBelt = Art("BeltRed");
    auto* mirror = body->AddComponent<BodyMirror>();
    mirror->skin = skin;
    mirror->images.resize(assets::kPenguinSlots);
    auto* fit = body->AddComponent<PartFit>();
    fit->unitsPerWorld = kStagePenguinScale;
    const float feetToCentre = assets::kPenguinHeight / 2 * kStagePenguinScale;
    for (int slot : SlotsBackToFront()) {
        Vector2 off = assets::PenguinPartOffset(slot);
        ui::Image* image = MakeImage(&body->transform(), "Part" + std::to_string(slot),
                                     {off.x * kStagePenguinScale, off.y * kStagePenguinScale + feetToCentre}, {1, 1},
                                     {1, 1, 1, 0});
        image->setRaycastTarget(false);
        if (assets::PenguinPartFlipX(slot)) image->transform().setLocalScale({-1, 1, 1});
        mirror->images[slot] = image;
        fit->parts.emplace_back(image);
    }
    return root;
}

// The card template: face, "Group" (fades; holds the name board "Papan/Name"), the portrait
// "BodyLeft" and the dressed penguin "BodyRight".
GameObject* BuildCard() {
    GameObject* card = GameObject::Create("SkinCard");
    card->setLayer(5);
    auto* rt = ui::RectTransform::Of(card);
    rt->setSizeDelta({250, 330});
    card->AddComponent<ui::Image>()->setSprite(Art("ShopCard"));
    card->GetComponent<ui::Image>()->setRaycastTarget(false);
    Transform* c = &card->transform();

    ui::Image* left = MakeImage(c, "BodyLeft", {-62, 92}, {96, 96}, Color::white());
    left->setRaycastTarget(false);
    left->setPreserveAspect(true);
    left->setClipPolygon(ui::ClipCircle({0, 0}, 48));  // a round badge, as on the wheel's list

    GameObject* right = MakeRect(c, "BodyRight", {38, -110}, {10, 10})->gameObject();
    auto* setup = right->AddComponent<SetupSkin2D>();
    auto* fit = right->AddComponent<PartFit>();
    fit->unitsPerWorld = kCardPenguinScale;
    // Sheet sprites by index: 0 body, 1 head, 2 feet, 3 tail, 4 flipper; the other flipper
    // mirrors sprite 4. Drawn back to front.
    struct PartAt {
        int sheet;
        Vector2 offset;
        bool mirrored;
    };
    const PartAt parts[] = {{2, assets::PenguinPartOffset(2), false}, {3, {0, -0.39f}, false},
                            {0, assets::PenguinPartOffset(0), false}, {4, assets::PenguinPartOffset(5), true},
                            {4, assets::PenguinPartOffset(4), false}, {1, assets::PenguinPartOffset(1), false}};
    setup->bagianTubuh.resize(assets::kPenguinSheetSprites);
    const float feetToCentre = assets::kPenguinHeight / 2 * kCardPenguinScale;
    std::vector<ui::Image*> mirrored;
    for (const PartAt& p : parts) {
        ui::Image* image = MakeImage(&right->transform(), p.mirrored ? "FlipperBack" : "Part" + std::to_string(p.sheet),
                                     {p.offset.x * kCardPenguinScale, p.offset.y * kCardPenguinScale + feetToCentre},
                                     {1, 1}, {1, 1, 1, 0});
        image->setRaycastTarget(false);
        if (p.mirrored) {
            image->transform().setLocalScale({-1, 1, 1});
            mirrored.push_back(image);
        } else {
            setup->bagianTubuh[p.sheet] = image;
            fit->parts.emplace_back(image);
        }
    }
    for (ui::Image* m : mirrored) fit->twins.push_back({m, setup->bagianTubuh[4]});

    GameObject* group = MakeRect(c, "Group", {0, -136}, {230, 60})->gameObject();
    group->AddComponent<ui::CanvasGroup>();
    ui::Image* plank = MakeImage(&group->transform(), "Papan", {0, 0}, {224, 60}, Color::white(), Art("ShopPlank"));
    plank->setRaycastTarget(false);
    ui::Text* name = MakeText(&plank->transform(), "Name", "", 28, {0, 2}, {210, 50}, palette::kText);
    name->setBold(true);
    return card;
}

// A pill with a currency icon and its number, at the top right.
ui::Text* MakeBalance(Transform* canvas, const std::string& name, const std::string& icon, Vector2 pos) {
    ui::Image* pill = MakeImage(canvas, name, pos, {190, 56}, Color::white(), Art("MenuPill"), Anchor::TopRight());
    pill->setRaycastTarget(false);
    MakeImage(&pill->transform(), "Icon", {-68, 0}, {52, 52}, Color::white(), Art(icon))->setRaycastTarget(false);
    ui::Text* t = MakeText(&pill->transform(), "Text", "0", 30, {22, 0}, {130, 48}, palette::kText,
                           render::TextAnchor::MiddleRight);
    t->setBold(true);
    return t;
}

// The price of the shown skin with its two currency icons ("imgGem", "imgFish") as children.
ui::Text* MakePrice(Transform* parent, const std::string& name, Vector2 pos) {
    ui::Image* pill = MakeImage(parent, name, pos, {200, 58}, Color::white(), Art("MenuPill"));
    pill->setRaycastTarget(false);
    ui::Text* price = MakeText(&pill->transform(), "TxtPrice", "", 32, {22, 0}, {120, 50}, palette::kText,
                               render::TextAnchor::MiddleLeft);
    price->setBold(true);
    MakeImage(&price->transform(), "imgGem", {-88, 0}, {46, 46}, Color::white(), Art("IconGem"))->setRaycastTarget(false);
    MakeImage(&price->transform(), "imgFish", {-88, 0}, {46, 46}, Color::white(), Art("IconFish"))
        ->setRaycastTarget(false);
    return price;
}

// The small trial button: a screen glyph and "Try".
ui::Button* MakeTrialButton(Transform* parent, Vector2 pos, std::function<void()> onClick) {
    ui::Button* b = MakeButton(parent, "BtnTrial", "", pos, {150, 84}, {0.30f, 0.62f, 0.95f, 1}, std::move(onClick),
                               Anchor::Center(), Art("Button"));
    MakeImage(&b->transform(), "Icon", {-38, 2}, {50, 50}, Color::white(), Art("ShopIconTrial"))->setRaycastTarget(false);
    MakeText(&b->transform(), "Text", "Try", 30, {24, 0}, {80, 60}, palette::kText)->setBold(true);
    return b;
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
    picture("Sky", "Sky", {0, 0, 0}, {6.5f, 1.6f, 1}, "Background", 0);
    picture("FarMountains", "Mountain2", {0, -3.2f, 0}, {1.6f, 1.3f, 1}, "Background", 1);
    picture("Mountain0", "Mountain0", {-2.3f, -3.2f, 0}, {1.0f, 0.9f, 1}, "Background", 3);
    picture("Mountain1", "Mountain1", {2.4f, -3.2f, 0}, {0.9f, 0.8f, 1}, "Background", 2);
    picture("Sea", "Water", {0, -3.2f, 0}, {2.4f, 1.0f, 1}, "Foreground", 0);
    picture("SeaDeep", "WaterDeep", {0, -5.5f, 0}, {10, 7, 1}, "Foreground", -1);
    for (int i = 0; i < 7; ++i)
        picture("Snow" + std::to_string(i), "Snowflake", {-2.4f + 0.8f * i, 4.0f - (i % 3) * 2.1f, 0},
                {0.5f + 0.1f * (i % 3), 0.5f + 0.1f * (i % 3), 1}, "Foreground", 2, {1, 1, 1, 0.6f});
}

// The carousel form under `canvas`, inside a root object that the tabs switch.
GameObject* BuildCarousel(Transform* canvas, const CharDB& db, ui::Text* fishText, ui::Text* gemText) {
    GameObject* root = MakeRect(canvas, "Carousel", {0, 0}, {0, 0}, Anchor::Stretch())->gameObject();
    Transform* r = &root->transform();
    auto* swipe = root->AddComponent<SwipeMap>();
    swipe->txtCoin = fishText;
    swipe->txtGem = gemText;
    swipe->cardSpacing = kCardSpacing;
    swipe->skinPrefab = engine::Engine::Current().GetTemplate(kCardTemplate);
    swipe->skins = db.data;

    // The view: full width, a faint band that catches drags.
    ui::Image* view = MakeImage(r, "ScrollView", {0, 30}, {0, 400}, {1, 1, 1, 0.08f}, nullptr,
                                {{0, 0.5f}, {1, 0.5f}});
    // The pivot only moves the view's local origin: the band still spans the screen.
    view->rectTransform()->setPivot({kViewPivotX, 0.5f});
    auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
    ui::RectTransform* content = MakeRect(&view->transform(), "Content", {0, 0}, {kScreenWidth, 360},
                                          {{kViewPivotX, 0.5f}, {kViewPivotX, 0.5f}});
    content->setPivot({0, 0.5f});
    content->setAnchoredPosition({-kScreenWidth * kViewPivotX, 0});
    scroll->setContent(content);
    scroll->setHorizontal(true);
    scroll->setVertical(false);
    swipe->scrollRect = scroll;

    // The scroll bar under the cards.
    ui::Image* track = MakeImage(r, "Scrollbar", {0, -195}, {380, 18}, {0.05f, 0.14f, 0.30f, 0.55f});
    auto* bar = track->gameObject()->AddComponent<ui::Scrollbar>();
    ui::Image* handle = MakeImage(&track->transform(), "Handle", {0, 0}, {0, 0}, {1, 1, 1, 0.9f}, nullptr,
                                  Anchor::Stretch());
    handle->setRaycastTarget(false);
    bar->setHandleRect(handle->rectTransform());
    scroll->setHorizontalScrollbar(bar);
    swipe->scrollBar = track->gameObject();

    // The action area: price, the buy or equip button and the trial button.
    swipe->txtPrice = MakePrice(r, "PriceGroup", {0, -255});
    ui::Button* action = MakeButton(r, "BtnAction", "", {-84, -340}, {240, 88}, palette::kButtonWarm, {},
                                    Anchor::Center(), Art("Button"));
    swipe->spriteBtn = action->gameObject()->GetComponent<ui::Image>();
    swipe->textButtonBuy = MakeText(&action->transform(), "Text", "Buy", 38, {0, 2}, {220, 70}, palette::kText);
    swipe->textButtonBuy->setBold(true);
    swipe->btnTrial = MakeTrialButton(r, {120, -340}, {})->gameObject();
    return root;
}

// The button stage under `canvas`.
GameObject* BuildStage(Transform* canvas, ui::Text* fishText, ui::Text* gemText) {
    GameObject* root = MakeRect(canvas, "Stage", {0, 0}, {0, 0}, Anchor::Stretch())->gameObject();
    Transform* r = &root->transform();
    auto* shop = root->AddComponent<ShopManager>();
    engine::Ref<ShopManager> ref(shop);
    auto call = [ref](void (ShopManager::*op)()) {
        return [ref, op] {
            if (ref) (ref.get()->*op)();
        };
    };
    shop->txtCoin = fishText;
    shop->txtGem = gemText;
    shop->btbuy = Art("ShopButtonBuy");
    shop->btok = Art("ShopButtonEquip");

    MakeImage(r, "Pedestal", {0, -80}, {420, 105}, Color::white(), Art("ShopPedestal"))->setRaycastTarget(false);
    shop->blue = MakeStagePenguin(r, "B", {-80, -80});
    shop->red = MakeStagePenguin(r, "R", {80, -80});

    ui::Image* plank = MakeImage(r, "NamePlank", {0, 190}, {300, 80}, Color::white(), Art("ShopPlank"));
    plank->setRaycastTarget(false);
    shop->nama = MakeText(&plank->transform(), "Nama", "", 38, {0, 3}, {280, 64}, palette::kText);
    shop->nama->setBold(true);

    ui::Button* prev = MakeButton(r, "BtnPrev", "", {-215, 40}, {90, 90}, {0.85f, 0.93f, 1, 1}, call(&ShopManager::PrevChar),
                                  Anchor::Center(), Art("MenuRoundButton"));
    ui::Image* prevIcon = MakeImage(&prev->transform(), "Icon", {0, 0}, {54, 54}, Color::white(), Art("ShopIconArrow"));
    prevIcon->setRaycastTarget(false);
    prevIcon->transform().setLocalScale({-1, 1, 1});
    ui::Button* next = MakeButton(r, "BtnNext", "", {215, 40}, {90, 90}, {0.85f, 0.93f, 1, 1}, call(&ShopManager::NextChar),
                                  Anchor::Center(), Art("MenuRoundButton"));
    MakeImage(&next->transform(), "Icon", {0, 0}, {54, 54}, Color::white(), Art("ShopIconArrow"))->setRaycastTarget(false);
    shop->btPrev = prev->gameObject();
    shop->btNext = next->gameObject();

    // The stage's price stands alone: the shop empties it for owned skins.
    shop->txtPrice = MakeText(r, "TxtPrice", "", 40, {40, -225}, {160, 60}, palette::kDarkText,
                              render::TextAnchor::MiddleLeft);
    shop->txtPrice->setBold(true);
    MakeImage(&shop->txtPrice->transform(), "imgGem", {-112, 0}, {54, 54}, Color::white(), Art("IconGem"))
        ->setRaycastTarget(false);
    MakeImage(&shop->txtPrice->transform(), "imgFish", {-112, 0}, {54, 54}, Color::white(), Art("IconFish"))
        ->setRaycastTarget(false);
    shop->price = shop->txtPrice;
    ui::Button* action = MakeButton(r, "BtnAction", "", {ShopManager::kActionXWithTrial, -320}, {240, 88},
                                    Color::white(), call(&ShopManager::ChooseChar), Anchor::Center(), Art("ShopButtonBuy"));
    shop->spr = action->gameObject()->GetComponent<ui::Image>();
    shop->btTrial = MakeTrialButton(r, {120, -320}, call(&ShopManager::TrialMode))->gameObject();
    root->SetActive(false);
    return root;
}

void BuildShop() {
    engine::Engine& eng = engine::Engine::Current();
    if (!eng.GetTemplate(kCardTemplate)) eng.RegisterTemplate(kCardTemplate, BuildCard);
    MakeCamera(palette::kSky);
    MakeEventSystem();
    GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu";
    // The card list is the catalogue in catalogue order, as the scene's setting.
    auto* db = GameObject::Create("CharDB")->AddComponent<CharDB>();
    db->BuildCatalogue();
    BuildBackdrop();

    GameObject* canvasObject = MakeCanvas("Canvas", 0);
    Transform* canvas = &canvasObject->transform();

    // Top bar: back, title, balances.
    ui::Text* fish = MakeBalance(canvas, "FishBalance", "IconFish", {-110, -44});
    ui::Text* gem = MakeBalance(canvas, "GemBalance", "IconGem", {-110, -106});
    MakeText(canvas, "Title", "Penguins", 50, {0, -150}, {300, 64}, palette::kText, render::TextAnchor::MiddleCenter,
             Anchor::Top())
        ->setBold(true);

    GameObject* carousel = BuildCarousel(canvas, *db, fish, gem);
    GameObject* stage = BuildStage(canvas, fish, gem);
    engine::Ref<SwipeMap> swipe(carousel->GetComponent<SwipeMap>());
    engine::Ref<ShopManager> shop(stage->GetComponent<ShopManager>());

    ui::Button* back = MakeButton(canvas, "BtnBack", "", {70, -62}, {100, 100}, {0.85f, 0.93f, 1, 1}, [swipe, shop] {
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(penguin_shop::kClipBack);
        // Whichever form is shown takes the player home.
        if (shop && shop->gameObject()->activeInHierarchy()) shop->BackMenu();
        else if (swipe) swipe->GoHome();
        else engine::SceneManager::LoadScene("Menu");
    }, Anchor::TopLeft(), Art("MenuRoundButton"));
    MakeImage(&back->transform(), "Icon", {0, 0}, {56, 56}, Color::white(), Art("MenuIconBack"))->setRaycastTarget(false);

    // The tabs: one form at a time.
    engine::Ref<GameObject> carouselRef(carousel), stageRef(stage);
    ui::Button* cardsTab = MakeButton(canvas, "TabCards", "Cards", {-95, -225}, {180, 64}, kTabOn, {}, Anchor::Top(),
                                      Art("Button"));
    ui::Button* stageTab = MakeButton(canvas, "TabStage", "Stage", {95, -225}, {180, 64}, kTabOff, {}, Anchor::Top(),
                                      Art("Button"));
    engine::Ref<ui::Button> cardsRef(cardsTab), stageTabRef(stageTab);
    auto show = [carouselRef, stageRef, cardsRef, stageTabRef](bool cards) {
        return [=] {
            if (Sfx* s = Sfx::sfx.get()) s->PlayClip(9);
            if (carouselRef) carouselRef->SetActive(cards);
            if (stageRef) stageRef->SetActive(!cards);
            if (cardsRef) cardsRef->gameObject()->GetComponent<ui::Image>()->setColor(cards ? kTabOn : kTabOff);
            if (stageTabRef) stageTabRef->gameObject()->GetComponent<ui::Image>()->setColor(cards ? kTabOff : kTabOn);
        };
    };
    cardsTab->onClick.AddListener(show(true));
    stageTab->onClick.AddListener(show(false));

    MakeNotice();
    MakeSfx();
}

}  // namespace

void RegisterShop(engine::Engine& engine) {
    assets::RegisterMenuArt(engine.resources());
    assets::RegisterShopArt(engine.resources());
    engine.RegisterScene("Shop", BuildShop);
}

}  // namespace scenes
