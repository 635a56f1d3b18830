/*
 * Builds the skin wheel's screens in code and wires them to the components that run them.
 * BuildWheelPanel is the entry point: it registers the art, creates the DailyWheelManager and
 * WheelOfFortune objects, then fills a new canvas with the wheel panel and, after it, the reward
 * panel. The helpers pass their results on through WheelOfFortune and Whirlix fields, so those two
 * components are the state shared by the steps. Pieces, divider lines and list entries are not
 * built up front; they are handed over as templates that name a builder function. Both panels
 * start hidden, and a click reaches WheelOfFortune through callbacks that test a Ref first.
 */
#include "scenes/common.h"
#include "scenes/menu_wheel.h"

#include <string>

#include "assets/wheel_art.h"
#include "frontend/DailyWheelManager.h"
#include "frontend/SkinSO.h"
#include "frontend/WheelOfFortune.h"
#include "frontend/Whirlix.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/online/online_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

// The daily time service on the back end the game was given.
constexpr const char* kDailyTimePath = "/v1/time";
// How many skins of each rarity a set takes (normal, great, rare, epic, legend, mythic).
constexpr int kCounts[6] = {3, 2, 2, 1, 1, 1};
// Measured inside the panel's box, which itself sits 5 units low, so the wheel's centre ends up
// 100 above the middle of the shade.
constexpr float kWheelY = 105;     // wheel centre above the screen's centre
constexpr float kWheelRadius = 190;
// A piece's card hangs from 8 units inside the rim; its icon's centre lies kIconDrop below that.
constexpr float kCardTop = kWheelRadius - 8;
// With a card top at 190 - 8 = 182, the icon's centre is 182 - 72 = 110 from the wheel's centre.
// BuildWheel derives the clip distance from the same two constants, so moving the icon here keeps
// the clip in step.
constexpr float kIconDrop = 72;
constexpr float kIconSize = 84;
constexpr Color kShade{0.02f, 0.06f, 0.14f, 0.72f};
constexpr Color kGood{0.25f, 0.72f, 0.38f, 1};

// Hides a panel while leaving its object active. All three settings matter: alpha alone would
// leave an unseen full-screen shade taking the clicks meant for the menu below. Showing the panel
// means reversing all three on the returned group.
ui::CanvasGroup* Hidden(GameObject* go) {
    auto* g = go->AddComponent<ui::CanvasGroup>();
    g->setAlpha(0);
    g->setInteractable(false);
    g->setBlocksRaycasts(false);
    return g;
}

// Builds a currency pill and returns only its number text, which the caller keeps for later
// updates. The text is right-aligned, so longer amounts grow leftwards, towards the icon. Pill,
// icon and text all end up under the given parent.
ui::Text* Balance(Transform* parent, const std::string& name, const std::string& icon, Vector2 pos) {
    ui::Image* pill = MakeImage(parent, name, pos, {170, 50}, Color::white(), Art("MenuPill"));
    pill->setRaycastTarget(false);
    MakeImage(&pill->transform(), "Icon", {-58, 0}, {44, 44}, Color::white(), Art(icon))->setRaycastTarget(false);
    ui::Text* t = MakeText(&pill->transform(), "Text", "0", 26, {18, 0}, {110, 44}, palette::kText,
                           render::TextAnchor::MiddleRight);
    t->setBold(true);
    return t;
}

// A piece: a root at the wheel's centre and its card reaching in from the rim, holding the
// skin's icon, its name and the amount.
GameObject* BuildPiece() {
    // The root has no size and no parent yet; it is the point a piece turns about. Rotating it by
    // 90 degrees, say, swings the whole card a quarter of the way round the wheel.
    ui::RectTransform* root = MakeRect(nullptr, "Piece", {0, 0}, {0, 0});
    ui::RectTransform* card = MakeRect(&root->transform(), "Card", {0, kCardTop}, {120, 180});
    // The pivot at the top edge makes kCardTop the card's outer end. From 182 the 180-unit card
    // reaches inwards to 2, just short of the wheel's centre.
    card->setPivot({0.5f, 1});
    Transform* c = &card->transform();
    // Child order is the widget's: image, label, amount. The name runs along the rim, where a
    // piece is widest.
    // The bust fills its wedge and is clipped to it (the wheel sets the clip once it knows how
    // many pieces it has).
    ui::Image* icon = MakeImage(c, "Icon", {0, -kIconDrop}, {kIconSize, kIconSize}, Color::white(), nullptr,
                                Anchor::Top());
    icon->setRaycastTarget(false);
    ui::Text* label = MakeText(c, "Label", "", 14, {0, -18}, {96, 22}, palette::kDarkText,
                               render::TextAnchor::MiddleCenter, Anchor::Top());
    label->setBold(true);
    // Kept on one line, since a wrapped name would run down into the icon.
    label->setWrap(false);
    // Every piece is one skin: its amount says nothing, so it is not shown.
    MakeText(c, "Amount", "", 13, {0, -112}, {60, 20}, {0.30f, 0.40f, 0.55f, 1}, render::TextAnchor::MiddleCenter,
             Anchor::Top())
        ->gameObject()
        ->SetActive(false);
    return root->gameObject();
}

// Builds a divider between pieces. Its pivot is the bottom end, placed at the wheel's centre, so
// turning the line sweeps its far end along the rim at kWheelRadius.
GameObject* BuildLine() {
    ui::Image* line = MakeImage(nullptr, "Line", {0, 0}, {6, kWheelRadius}, Color::white(), Art("WheelLine"));
    line->rectTransform()->setPivot({0.5f, 0});
    line->setRaycastTarget(false);
    return line->gameObject();
}

// One entry of the set's list: the skin's icon, its name and the owned check.
GameObject* BuildListEntry() {
    // Slightly smaller than the 96x80 list cell set in BuildWheelPanel, which leaves 4 units
    // between neighbours both ways.
    ui::RectTransform* root = MakeRect(nullptr, "SkinEntry", {0, 0}, {92, 76});
    Transform* r = &root->transform();
    MakeImage(r, "Frame", {0, 6}, {64, 64}, {1, 1, 1, 0.8f}, Art("MenuRoundButton"))->setRaycastTarget(false);
    ui::Image* body = MakeImage(r, "BodyLeft", {0, 6}, {56, 56}, Color::white());
    body->setRaycastTarget(false);
    // The radius is half the 56-unit picture; resize the two together or the circle no longer
    // touches the picture's edges.
    body->setClipPolygon(ui::ClipCircle({0, 0}, 28));  // inside its round frame
    MakeText(r, "txtName", "", 14, {0, -32}, {92, 20}, palette::kDarkText)->setWrap(false);
    MakeImage(r, "CheckList", {26, 28}, {24, 24}, Color::white(), Art("WheelCheck"))->setRaycastTarget(false);
    return root->gameObject();
}

// The candidates of each rarity: every skin asset but the log.
void FillCandidates(WheelOfFortune* wheel) {
    // Indexed by rarity, so the order must match kCounts and the count fields below. A skin of
    // rarity 1 goes to greatlSkins, from which greatCount = 2 are asked for.
    std::vector<std::shared_ptr<SkinSO>>* lists[6] = {&wheel->normalSkins, &wheel->greatlSkins, &wheel->rareSkins,
                                                       &wheel->epicSkins,   &wheel->legendSkins, &wheel->mythicSkins};
    for (const auto& skin : engine::Resources::LoadAll<SkinSO>("SkinSO")) {
        // The range test has to come before the indexing below, as a rarity of -1 or 6 would read
        // outside the array. Null assets are dropped first, which makes the field reads after them
        // valid.
        if (!skin || skin->skinID == "0" || skin->rarity < 0 || skin->rarity > 5) continue;
        lists[skin->rarity]->push_back(skin);
    }
    // The counts are set whatever the lists hold; a rarity with fewer skins than its count is not
    // adjusted here. The lists are appended to, so a second call on the same wheel would enter
    // each skin twice.
    wheel->normalCount = kCounts[0];
    wheel->greatCount = kCounts[1];
    wheel->rareCount = kCounts[2];
    wheel->epicCount = kCounts[3];
    wheel->legendCount = kCounts[4];
    wheel->mythicCount = kCounts[5];
}

// Builds the wheel inside the panel's box and returns its Whirlix component. Lines and pieces are
// parented to the circle, while rim, hub and pointer are its siblings: turning the circle carries
// the pieces along and leaves the pointer still. The siblings are added after the circle so that
// they draw over it.
Whirlix* BuildWheel(Transform* box) {
    ui::RectTransform* frame = MakeRect(box, "Whirlix", {0, kWheelY}, {2 * kWheelRadius, 2 * kWheelRadius});
    Transform* f = &frame->transform();
    auto* wheel = frame->gameObject()->AddComponent<Whirlix>();
    wheel->WhirlixTransform = frame->gameObject();

    ui::Image* circle = MakeImage(f, "WheelCircle", {0, 0}, {2 * kWheelRadius, 2 * kWheelRadius}, Color::white(),
                                  Art("WheelFace"));
    circle->setRaycastTarget(false);
    wheel->wheelCircle = circle->gameObject();
    wheel->linesParent = MakeRect(&circle->transform(), "Lines", {0, 0}, {0, 0})->gameObject();
    wheel->wheelPiecesParent = MakeRect(&circle->transform(), "Pieces", {0, 0}, {0, 0})->gameObject();
    wheel->wheelPiecePrefab = engine::Template{"WheelPiece", BuildPiece};
    // Distance from the wheel's centre to the icon's centre, 182 - 72 = 110. The clip radius of
    // 180 is measured against the same wheel, so both must follow any change to kWheelRadius.
    wheel->iconClipDistance = kCardTop - kIconDrop;
    wheel->iconClipRadius = kWheelRadius - 10;  // inside the rim's inner edge
    wheel->linePrefab = engine::Template{"WheelLine", BuildLine};

    // The rim is drawn larger than the face: 380 * 576 / 512 = 427.5, or 23.75 units beyond it on
    // each side.
    float rim = 2 * kWheelRadius * 576.f / 512.f;
    MakeImage(f, "Rim", {0, 0}, {rim, rim}, Color::white(), Art("WheelRim"))->setRaycastTarget(false);
    MakeImage(f, "Hub", {0, 0}, {84, 84}, Color::white(), Art("WheelHub"))->setRaycastTarget(false);
    // The pointer sits where piece 0 is drawn: straight up.
    MakeImage(f, "Pointer", {0, kWheelRadius + 18}, {60, 80}, Color::white(), Art("WheelPointer"))
        ->setRaycastTarget(false);

    auto* source = frame->gameObject()->AddComponent<audio::AudioSource>();
    wheel->audioSource = source;
    wheel->tickAudioClip = engine::Resources::Load<audio::AudioClip>("Audio/sfx/13");
    return wheel;
}

// Parented to the canvas and not to the wheel panel, so the wheel panel's CanvasGroup does not
// affect it. It must be built after that panel to draw on top.
void BuildRewardPanel(Transform* canvas, WheelOfFortune* wof) {
    ui::Image* shade = MakeImage(canvas, "RewardPanel", {0, 0}, {0, 0}, kShade, nullptr, Anchor::Stretch());
    wof->panelReward = Hidden(shade->gameObject());
    Transform* r = &shade->transform();
    MakeImage(r, "Box", {0, 0}, {440, 480}, Color::white(), Art("Panel"));
    ui::Text* title = MakeText(r, "Title", "You won!", 40, {0, 185}, {400, 56}, palette::kDarkText);
    title->setBold(true);

    ui::RectTransform* skin = MakeRect(r, "Skin", {0, 40}, {240, 240});
    MakeImage(&skin->transform(), "Rays", {0, 0}, {260, 260}, Color::white(), Art("WheelRays"))->setRaycastTarget(false);
    wof->left = MakeImage(&skin->transform(), "Picture", {0, 0}, {150, 150}, Color::white());
    wof->left->setRaycastTarget(false);
    wof->txtName = MakeText(r, "txtName", "", 34, {0, -110}, {380, 48}, palette::kDarkText);
    wof->txtName->setBold(true);

    ui::RectTransform* fish = MakeRect(r, "GroupFish", {0, 30}, {300, 160});
    Transform* g = &fish->transform();
    MakeImage(g, "Rays", {0, 20}, {240, 240}, Color::white(), Art("WheelRays"))->setRaycastTarget(false);
    MakeImage(g, "Icon", {0, 30}, {110, 110}, Color::white(), Art("IconFish"))->setRaycastTarget(false);
    ui::Text* amount = MakeText(g, "txtFish", "+0", 44, {0, -70}, {260, 56}, palette::kButtonWarm);
    amount->setBold(true);
    // Skin and GroupFish overlap in the middle of the box, so only the skin group starts active.
    fish->gameObject()->SetActive(false);

    // The callback keeps a Ref and tests it on each click, because the button and the
    // WheelOfFortune component live on different objects.
    engine::Ref<WheelOfFortune> ref(wof);
    MakeButton(r, "CloseRewardButton", "OK", {0, -185}, {200, 70}, palette::kButton, [ref] {
        if (ref) ref->CloseRewardPanel();
    }, Anchor::Center(), Art("Button"));
}

}  // namespace

// Creates the whole feature and returns its controller. Calling it again would create a second set
// of objects and add another listener to the same menu button. A null menuButton is accepted:
// everything is still built, but nothing here opens the panel.
WheelOfFortune* BuildWheelPanel(ui::Button* menuButton) {
    // Comes before the Art calls below that ask for the wheel's pictures by name.
    assets::RegisterWheelArt(engine::Engine::Current().resources());

    auto* daily = GameObject::Create("DailyWheelManager")->AddComponent<DailyWheelManager>();
    const auto* services = engine::Engine::Current().FindService<online::OnlineServices>();
    // The parentheses make the path follow either base address. The parts are simply joined, so a
    // base ending in a slash would produce two in a row.
    daily->url = (services ? services->serverUrl() : std::string(online::kDefaultServerUrl)) + kDailyTimePath;

    // Over the menu's canvas, under the notice box's.
    GameObject* canvasObject = MakeCanvas("WheelCanvas", 100);
    Transform* canvas = &canvasObject->transform();
    auto* wof = GameObject::Create("WheelOfFortune")->AddComponent<WheelOfFortune>();
    engine::Ref<WheelOfFortune> ref(wof);
    // Turns a WheelOfFortune method without arguments into a click handler that does nothing once
    // the Ref is empty.
    auto call = [ref](void (WheelOfFortune::*op)()) {
        return [ref, op] {
            if (ref) (ref.get()->*op)();
        };
    };

    ui::Image* shade = MakeImage(canvas, "WheelPanel", {0, 0}, {0, 0}, kShade, nullptr, Anchor::Stretch());
    wof->panelWheel = Hidden(shade->gameObject());
    ui::Image* boxImage = MakeImage(&shade->transform(), "Box", {0, -5}, {520, 930}, Color::white(), Art("Panel"));
    Transform* box = &boxImage->transform();
    ui::Text* title = MakeText(box, "Title", "Fortune Wheel", 40, {0, 425}, {420, 56}, palette::kDarkText);
    title->setBold(true);
    wof->txtGem = Balance(box, "GemBalance", "IconGem", {-100, 372});
    wof->txtFish = Balance(box, "FishBalance", "IconFish", {100, 372});

    wof->whirlix = BuildWheel(box);

    wof->spinButton = MakeButton(box, "SpinButton", "", {0, -150}, {300, 80}, palette::kButtonWarm,
                                 {}, Anchor::Center(), Art("Button"));
    Transform* spin = &wof->spinButton->transform();
    // The price comes from WheelOfFortune's own constant, so the label follows it when the game is
    // rebuilt. The text is shifted left to make room for the gem.
    MakeText(spin, "Text", "Spin  " + std::to_string(WheelOfFortune::kSpinPrice), 34, {-18, 0}, {200, 60},
             palette::kText)->setBold(true);
    MakeImage(spin, "Icon", {78, 0}, {44, 44}, Color::white(), Art("IconGem"))->setRaycastTarget(false);
    // Shares the paid button's position and size, so only one of the two should be active at a
    // time; the free one starts off.
    wof->freeSpinButton = MakeButton(box, "FreeSpinButton", "Free Spin!", {0, -150}, {300, 80}, kGood, {},
                                     Anchor::Center(), Art("Button"));
    wof->freeSpinButton->gameObject()->SetActive(false);

    MakeText(box, "SetTitle", "On the wheel", 22, {0, -212}, {300, 30}, palette::kDarkText)->setBold(true);
    wof->content = MakeRect(box, "SetList", {0, -262}, {500, 160})->gameObject();
    wof->prefSkinPengu = engine::Template{"WheelSkinEntry", BuildListEntry};
    // The counts in kCounts add up to ten, giving two rows of five: 5 * 96 = 480 fits the 500
    // width, and 2 * 80 = 160 fills the height exactly.
    wof->listColumns = 5;
    wof->listCell = {96, 80};

    // Closing uses the same ShowPanel handler as the menu button, so that method itself has to
    // tell opening from closing.
    MakeButton(box, "WheelCloseButton", "Close", {0, -428}, {200, 60}, palette::kButton, call(&WheelOfFortune::ShowPanel),
               Anchor::Center(), Art("Button"));

    BuildRewardPanel(canvas, wof);
    FillCandidates(wof);

    if (menuButton) {
        wof->btnMenuFortuneWheel = menuButton->gameObject();
        menuButton->onClick.AddListener(call(&WheelOfFortune::ShowPanel));
    }
    return wof;
}

}  // namespace scenes
