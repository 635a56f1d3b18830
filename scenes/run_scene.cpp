/*
 * Assembles a whole run scene in code and ties its parts together through pointers and references.
 * BuildRunScene goes from camera and backdrop through water, penguins and wind to the run
 * controller, and then builds the screen canvases. BuildRunHud fills the text fields of a
 * GameControl that must already exist. The button handlers set here reach GameControl,
 * ControlManager or PlayerControl through references that are tested before the call, and the
 * panels left inactive here are handed to the first two.
 */
#include "scenes/run_scene.h"

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "frontend/CharDB.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/floe_templates.h"
#include "scenes/hold_button.h"
#include "scenes/penguin_pair.h"
#include "scenes/scenery.h"
#include "scenes/ui_kit.h"
#include "services/SelfAdsSO.h"
#include "services/house_ads.h"
#include "world/Bird.h"
#include "world/CameraFollowBalance.h"
#include "world/ControlManager.h"
#include "world/HazardPrefabs.h"
#include "world/PlayerControl.h"
#include "world/WaterBuoyancy.h"
#include "world/WaterFollow.h"
#include "world/WaterSurface.h"
#include "world/WaterSurfaceRenderer.h"
#include "world/WindControl.h"
#include "world/WindZone.h"

namespace scenes {

using engine::GameObject;
using engine::Vector2;

namespace {

// A dimmed full-screen panel with a box in the middle; hidden.
GameObject* Panel(engine::Transform* canvas, const std::string& name, const std::string& title, Vector2 boxSize,
                  engine::Transform** box) {
    // The box is a child of the dim layer, and the layer is what gets hidden and returned, so one
    // SetActive on the result shows or hides both. The box comes back through the out parameter,
    // which must not be null, for the caller to fill.
    ui::Image* shade = MakeDimLayer(canvas, name);
    ui::Image* panel = MakePanelBox(&shade->transform(), "Box", title, boxSize, {0, 0}, 44);
    *box = &panel->transform();
    shade->gameObject()->SetActive(false);
    return shade->gameObject();
}

// Where the birds of a run wait (m): each wakes once the camera comes near it, so the first
// one leaves the opening floes in peace.
constexpr float kBirdXs[] = {150, 300, 450};
constexpr float kBirdY = 10;

}  // namespace

RunHud BuildRunHud(GameControl& gcRef) {
    GameControl* gc = &gcRef;
    GameObject* canvas = MakeCanvas("Canvas", 0);
    engine::Transform* c = &canvas->transform();
    // The anchors run from the left to the right end of the canvas's top edge with no extra width,
    // so the panel is as wide as the canvas on any screen.
    ui::RectTransform* top = MakeRect(c, "TopPanel", {0.5f, -400}, {0, 800}, {{0, 1}, {1, 1}});
    engine::Transform* t = &top->transform();
    gc->txtScore = MakeText(t, "ScoreText", "0", 84, {0, -110}, {300, 100}, palette::kText,
                            render::TextAnchor::MiddleCenter, Anchor::Top());
    gc->txtScore->setBold(true);
    MakeImage(t, "FishIcon", {50, -50}, {56, 56}, engine::Color::white(), Art("IconFish"), Anchor::TopLeft());
    gc->txtFish = MakeText(t, "FishText", "0", 34, {135, -50}, {110, 50}, palette::kText,
                           render::TextAnchor::MiddleLeft, Anchor::TopLeft());
    MakeImage(t, "GemIcon", {50, -115}, {56, 56}, engine::Color::white(), Art("IconGem"), Anchor::TopLeft());
    gc->txtGem = MakeText(t, "GemText", "0", 34, {135, -115}, {110, 50}, palette::kText,
                          render::TextAnchor::MiddleLeft, Anchor::TopLeft());
    // The wind's strength and its arrow, both shown once the wind blows: the wind control
    // puts the arrow on the side the wind comes from, pointing the way it blows.
    gc->windTxt = MakeText(t, "WindText", "", 28, {0, -185}, {160, 40}, palette::kText,
                           render::TextAnchor::MiddleCenter, Anchor::Top());
    ui::Image* arrow = MakeImage(t, "WindArrow", {WindControl::kArrowX, -185}, {96, 48}, engine::Color::white(),
                                 Art("Arrow"), Anchor::Top());
    // The arrow is only a sign, so it must not catch presses meant for something under it.
    arrow->setRaycastTarget(false);
    arrow->gameObject()->SetActive(false);
    gc->arah = arrow->gameObject();
    return {canvas, top->gameObject()};
}

// Order matters here: templates are registered before they are looked up, and objects exist before
// their pointers are handed on. A look whose name contains "Adventure" also gets the lagging
// scenery layers; the world picks the pictures, the rock tint and the water colours.
void BuildRunScene(const RunSceneLook& look) {
    engine::Engine& eng = engine::Engine::Current();
    RegisterFloeTemplates(eng);
    GameMode* mode = GameMode::gameMode();
    // Without a GameMode the run counts as single-player. The answer is read once, so a later
    // change of the player type does not reach this scene's GameControl.
    bool twoPlayer = mode && mode->playerType == GameMode::PlayerType::local;

    // Camera, sky and backdrop.
    GameObject* camObject = MakeCamera(look.sky, ControlManager::kSingleCameraSize);
    camObject->transform().setPosition({0, kRunCameraY, -10});
    auto* follow = camObject->AddComponent<CameraFollowBalance>();
    bool lava = look.world == RunWorld::Lava;
    GameObject* sky = Picture("Sky", lava ? "LavaSky" : "Sky", {0, kRunCameraY, 0}, {6.5f, 2.6f, 1}, "Background", 0,
                              look.skyTint);
    // As a child of the camera the sky travels with it and stays in view however far the run goes.
    sky->transform().SetParent(&camObject->transform(), true);
    // The lava world's ranges are dark rock, not snow.
    const engine::Color rock = lava ? engine::Color{0.46f, 0.30f, 0.28f, 1} : engine::Color::white();
    // The far range rides with the camera until the scenery keepers take the backdrop over.
    GameObject* far = Picture("FarMountains", "Mountain2", {0, kWaterY, 0}, {2.2f, 1.4f, 1}, "Background", 1, rock);
    far->transform().SetParent(&camObject->transform(), true);
    // The two near ranges stay in the world instead of riding with the camera. Within "Background"
    // the orders run sky 0, far range 1, Mountain1 2 and Mountain0 3, so Mountain0 covers the
    // others where they overlap.
    GameObject* mountain0 = Picture("Mountain0", "Mountain0", {-1, kWaterY, 0}, {1.2f, 1.2f, 1}, "Background", 3, rock);
    GameObject* mountain1 = Picture("Mountain1", "Mountain1", {7, kWaterY, 0}, {1.4f, 1.1f, 1}, "Background", 2, rock);
    // The far picture, the fish and, in a level (it has an end), the lagging layers.
    BuildRunScenery(camObject, {.waterY = kWaterY, .startX = 0,
                                .parallax = look.name.find("Adventure") != std::string::npos, .world = look.world});

    // The water under the camera.
    GameObject* water = GameObject::Create("Water");
    water->transform().setPosition({0, kWaterY, 0});
    water->AddComponent<WaterSurface>();
    auto* waterLook = water->AddComponent<WaterSurfaceRenderer>();
    // The scenery's fish use the same layer at order 5, which draws them over the water.
    waterLook->setSortingLayerName("Foreground");
    if (lava) {
        // Molten rock under the floes instead of the sea.
        waterLook->top = {0.62f, 0.20f, 0.08f, 0.9f};
        // These colours are set for lava alone; in the other worlds the renderer keeps its own
        // defaults.
        waterLook->bottom = {0.22f, 0.06f, 0.05f, 0.97f};
        waterLook->foam = {1.0f, 0.66f, 0.24f, 0.95f};
    }
    water->AddComponent<WaterFollow>();
    water->AddComponent<WaterBuoyancy>();

    // The start floe and the penguins on it.
    GameObject* start = BuildStartFloe({0, kStartFloeY, 0});
    // The skin catalogue has to be in the scene before the pair, whose skins are picked from it.
    GameObject::Create("CharDB")->AddComponent<CharDB>();
    // Both pairs of soles are at the start floe's height, 0.7 m to either side of its centre, so
    // the penguins begin 1.4 m apart.
    PenguinPair pair = BuildPenguinPair({-0.7f, kStartFloeY}, {0.7f, kStartFloeY});
    // The camera was made long before the penguins, so its targets can only be filled in now.
    follow->targets = {pair.blue, pair.red};

    GameObject* windObject = GameObject::Create("WindControl");
    windObject->AddComponent<WindZone>();
    auto* wind = windObject->AddComponent<WindControl>();

    // The run controller and its floe templates.
    GameObject* gcObject = GameObject::Create("GameControl");
    auto* gc = gcObject->AddComponent<GameControl>();
    gc->platforms = {eng.GetTemplate("Floe"), eng.GetTemplate("Floe")};
    gc->platformsGem = {eng.GetTemplate("FishFloe"), eng.GetTemplate("GemFloe")};
    gc->movingPlatform = {eng.GetTemplate("MovingFloe")};
    gc->dropPlatform = {eng.GetTemplate("SinkingFloe")};
    // This has to follow the assignment above, which replaces the whole list. With the flag set
    // the list holds a sinking and a fragile floe, otherwise the sinking one alone.
    if (look.fragileFloes) gc->dropPlatform.push_back(eng.GetTemplate("FragileFloe"));
    gc->lastPlatform = start;
    gc->dist_x = 4;
    gc->windControl = wind;
    gc->Mountains = {mountain0, mountain1};
    gc->cam = camObject;
    gc->isTwoPlayer = twoPlayer;
    // The revive's floe: a copy of the start floe, moved under the red penguin.
    eng.RegisterTemplate("PlatformStarter", [] { return BuildStartFloe({0, kStartFloeY, 0}); });
    // The builder registered above captures nothing from this scene and works from constants, so
    // it does not depend on objects that go away with the scene.
    gc->platformStarter = eng.GetTemplate("PlatformStarter");
    for (float x : kBirdXs) hazard::MakeBird({x, kBirdY, 0});

    MakeEventSystem();
    MakeSfx();
    MakeNotice();

    // The in-run screen.
    RunHud hud = BuildRunHud(*gc);
    ui::RectTransform* top = ui::RectTransform::Of(hud.top);
    engine::Transform* t = &top->transform();

    GameObject* controlObject = GameObject::Create("ControlManager");
    auto* controls = controlObject->AddComponent<ControlManager>();
    // The button handlers below keep copies of these references instead of raw pointers, and test
    // them first, so a press does nothing once the reference is empty.
    engine::Ref<ControlManager> controlsRef(controls);
    engine::Ref<GameControl> gcRef(gc);
    ui::Button* pause = MakeButton(t, "PauseButton", "", {-60, -60}, {88, 88}, engine::Color::white(),
                                   [controlsRef] {
                                       if (controlsRef) controlsRef->Pause();
                                   },
                                   Anchor::TopRight(), Art("IconPause"));
    gc->btnPause = pause->gameObject();
    // This is the top panel, not the canvas that holds it, so hiding it takes the score, the
    // counters and the pause button away together.
    controls->mainCanvas = top->gameObject();
    controls->mainCamera = camObject->GetComponent<render::Camera>();

    // Pause and game-over panels, over the jump buttons.
    GameObject* panels = MakeCanvas("PanelCanvas", 20);
    // One variable serves three panels in turn: each Panel call points it at the new box, so a
    // panel's contents must be made before the next call.
    engine::Transform* box = nullptr;
    GameObject* pausePanel = Panel(&panels->transform(), "PausePanel", "Paused", {420, 420}, &box);
    MakeText(box, "ScoreLabel", "Score", 28, {-90, 70}, {160, 40}, palette::kDarkText);
    controls->txtCurrentScore = MakeText(box, "CurrentScore", "0", 40, {-90, 20}, {160, 56}, palette::kDarkText);
    MakeText(box, "BestLabel", "Best", 28, {90, 70}, {160, 40}, palette::kDarkText);
    controls->txtBestScore = MakeText(box, "BestScore", "0", 40, {90, 20}, {160, 56}, palette::kDarkText);
    MakeButton(box, "ResumeButton", "Resume", {0, -70}, {240, 70}, palette::kButtonWarm, [controlsRef] {
        if (controlsRef) controlsRef->Resume();
    });
    MakeButton(box, "MenuButton", "Menu", {0, -155}, {240, 64}, palette::kButton, [controlsRef] {
        if (controlsRef) controlsRef->BackToMenu();
    });
    // The controller gets the dim layer, so the shade and the box appear and vanish together.
    controls->pauseMenu = pausePanel;

    // Everything sits inside the box: score row, Replay, Menu, then Share and "More games".
    GameObject* overPanel = Panel(&panels->transform(), "GameOverPanel", "Game Over", {440, 540}, &box);
    MakeText(box, "ScoreLabel", "Score", 28, {-95, 140}, {160, 40}, palette::kDarkText);
    gc->txtScoreGameover = MakeText(box, "Score", "0", 48, {-95, 88}, {170, 64}, palette::kDarkText);
    MakeText(box, "BestLabel", "Best", 28, {95, 140}, {160, 40}, palette::kDarkText);
    gc->bestScoreGameover = MakeText(box, "BestScore", "0", 48, {95, 88}, {170, 64}, palette::kDarkText);
    MakeButton(box, "ReplayButton", "Replay", {0, 0}, {260, 76}, palette::kButtonWarm, [gcRef] {
        if (gcRef) gcRef->Replay();
    });
    MakeButton(box, "MenuButton", "Menu", {0, -95}, {260, 68}, palette::kButton, [gcRef] {
        if (gcRef) gcRef->Menu();
    });
    // The two lower buttons share a row: 180 wide and centred at -105 and 105, they cover -195 to
    // -15 and 15 to 195, which fits the box's half width of 220 and leaves a gap of 30.
    MakeButton(box, "ShareButton", "Share", {-105, -190}, {180, 60}, palette::kButton, [gcRef] {
        if (gcRef) gcRef->Share();
    });
    // The house advert: one of our other games, chosen when the panel first shows; a tap opens
    // its store page. The label stays the first child, the game's picture is the second.
    ui::Button* houseAd = MakeButton(box, "HouseAdButton", "More games", {105, -190}, {180, 60}, palette::kButtonWarm, {});
    // The label makes room for the picture on its left: 124 wide around 24 it covers -38 to 86,
    // while the picture, 44 wide around -64, covers -86 to -42. If no child "Text" is found, the
    // label is left as it is.
    if (engine::Transform* label = houseAd->transform().Find("Text")) {
        auto* rect = ui::RectTransform::Of(label->gameObject());
        rect->setAnchoredPosition({24, 0});
        rect->setSizeDelta({124, 60});
    }
    // The picture lets presses through, so a tap on it still counts as a tap on the button.
    MakeImage(&houseAd->transform(), "Picture", {-64, 0}, {44, 44}, engine::Color::white())->setRaycastTarget(false);
    houseAd->gameObject()->AddComponent<RandomSelfAds>()->config = house_ads::Load(eng.resources());
    gc->gameOver = overPanel;

    // The second-life offer: "Panel" holds the pulsing "icon" and the countdown "desc1".
    ui::Image* offerShade = MakeDimLayer(&panels->transform(), "PanelSecondLife");
    // This box is built directly because Panel names its box "Box", while the offer's box has to
    // be called "Panel".
    ui::Image* offerBox = MakePanelBox(&offerShade->transform(), "Panel", "Second life?", {440, 480}, {0, 0}, 44);
    engine::Transform* ob = &offerBox->transform();
    MakeImage(ob, "icon", {0, 70}, {120, 120}, engine::Color::white(), Art("IconReplay"));
    MakeText(ob, "desc1", "5", 56, {0, -40}, {200, 70}, palette::kDarkText)->setBold(true);
    MakeButton(ob, "AcceptButton", "Watch ad", {0, -125}, {260, 72}, palette::kButtonWarm, [gcRef] {
        if (gcRef) gcRef->GetSecondLife();
    });
    MakeButton(ob, "DeclineButton", "No thanks", {0, -200}, {260, 56}, palette::kButton, [gcRef] {
        if (gcRef) gcRef->ClosePanelSecond();
    });
    // Hidden only after it is filled; the controller receives the whole layer and decides when to
    // make the offer.
    offerShade->gameObject()->SetActive(false);
    gc->panelSecondLife = offerShade->gameObject();

    // The trial's own end: no save, back to the menu.
    GameObject* trialPanel = Panel(&panels->transform(), "TrialGameOverPanel", "Trial over", {420, 340}, &box);
    MakeText(box, "Desc", "Thanks for trying!", 30, {0, 30}, {380, 50}, palette::kDarkText);
    MakeButton(box, "MenuButton", "Menu", {0, -90}, {260, 64}, palette::kButton, [gcRef] {
        // Leaving the trial uses the same Menu call as the ordinary game-over panel.
        if (gcRef) gcRef->Menu();
    });
    gc->trialGameOver = trialPanel;

    // The two-player jump buttons.
    GameObject* inGame = MakeCanvas("CanvasInGame", 1);
    engine::Ref<PlayerControl> pc(pair.control);
    // Makes one jump button that works by press and by key. The two member pointers say which
    // PlayerControl methods start and end the jump, so they have to be a matching down and up for
    // the same penguin.
    auto holdButton = [&](const std::string& name, const std::string& label, Vector2 pos, Anchor anchor,
                          engine::Color color, void (PlayerControl::*down)(), void (PlayerControl::*up)(),
                          input::KeyCode key) {
        ui::Image* img = MakeImage(&inGame->transform(), name, pos, {220, 150}, color, Art("Button"), anchor);
        ui::Text* text = MakeText(&img->transform(), "Text", label, 40, {0, 0}, {220, 150}, palette::kText);
        text->setBold(true);
        auto* hold = img->gameObject()->AddComponent<HoldButton>();
        hold->key = key;
        // The reference and the member pointer are captured by value because this handler outlives
        // the builder's local variables.
        hold->onDown = [pc, down] {
            if (pc) (pc.get()->*down)();
        };
        hold->onUp = [pc, up] {
            if (pc) (pc.get()->*up)();
        };
        return img->gameObject();
    };
    // Blue sits in the bottom left corner and red mirrors it in the bottom right. The BotJump
    // methods go with the blue button and key A, the UpJump methods with the red button and key L.
    controls->bt1p = holdButton("JumpBlue", "Blue (A)", {130, 110}, {{0, 0}, {0, 0}}, {0.16f, 0.48f, 0.95f, 0.85f},
                                &PlayerControl::BotJumpDown, &PlayerControl::BotJumpUp, input::KeyCode::A);
    controls->bt2p = holdButton("JumpRed", "Red (L)", {-130, 110}, {{1, 0}, {1, 0}}, {0.90f, 0.18f, 0.20f, 0.85f},
                                &PlayerControl::UpJumpDown, &PlayerControl::UpJumpUp, input::KeyCode::L);
    // The jump buttons are built in both modes; the manager gets their canvas as a whole, besides
    // the two single buttons.
    controls->canvasInGame = inGame;
    (void)look.name;
}

}  // namespace scenes
