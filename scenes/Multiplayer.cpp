// "Multiplayer": the online endless run. Both peers build the same scene; the run coordinator
// (an in-scene network object) and two in-scene penguin spawners turn it into a shared run: the
// networked penguins are spawned into it, the floes follow the shared seed, a countdown panel
// covers the screen until the start, and a pause panel pauses both peers. Opened without a
// network the coordinator switches itself off and the scene stays still.
#include <algorithm>

#include "coop/MultiplayerEndlessManager.h"
#include "coop/PenguinSpawner.h"
#include "coop/penguin_template.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "frontend/CharDB.h"
#include "platform/net/network_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scenery.h"
#include "scenes/common.h"
#include "scenes/floe_templates.h"
#include "scenes/hold_button.h"
#include "scenes/register.h"
#include "scenes/run_scene.h"
#include "scenes/ui_kit.h"
#include "world/CameraFollowBalance.h"
#include "world/ControlManager.h"
#include "world/PenguinTuning.h"
#include "world/PlatformLink.h"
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

// A dimmed full-screen shade with a box "Panel" in the middle (its title on top); hidden.
GameObject* Shade(engine::Transform* parent, const std::string& name, const std::string& title, Vector2 boxSize,
                  engine::Transform** box) {
    ui::Image* shade = MakeDimLayer(parent, name);
    ui::Image* panel = MakePanelBox(&shade->transform(), "Panel", title, boxSize, {0, 0}, 44);
    *box = &panel->transform();
    shade->gameObject()->SetActive(false);
    return shade->gameObject();
}

// The start of the run, laid out around where the hand-over puts the two penguins.
//
// One wide start floe carries both, its top right under their soles so they stand at once,
// reaching as far past each penguin as the local run's start floe does (no gap between two
// floes for the rope to pull a penguin into). Water, backdrop and camera stand to that ice as
// they do in the local run: the ice a metre out of the water, the camera 3 m above the ice.
// The first floes are laid from a point half a local start floe in from the ice's front edge,
// so the first one lies as far ahead of the front penguin as in the local run.
struct StartLayout {
    float iceTop = 0, iceCentreX = 0, iceWidth = 0;
    float floeReferenceX = 0;
    float waterY = 0, cameraX = 0, cameraY = 0;
};

// m of ice past the outer side of each penguin's centre.
constexpr float kStartIceMargin = 1;
// m: half the local run's start floe.
constexpr float kLocalStartHalfWidth = 1.5f;

StartLayout LayOutStart() {
    const engine::Vector3 host = MultiplayerEndlessManager::kHostPosition;
    const engine::Vector3 guest = MultiplayerEndlessManager::kClientPosition;
    const PenguinTuning& t = Tuning();
    StartLayout l;
    // The bottom of the penguin's box: where it stands on the ice.
    float soles = t.colliderOffset.y - t.colliderSize.y / 2;
    l.iceTop = std::min(host.y, guest.y) + soles;
    float left = std::min(host.x, guest.x) - kStartIceMargin;
    float right = std::max(host.x, guest.x) + kStartIceMargin;
    l.iceCentreX = (left + right) / 2;
    l.iceWidth = right - left;
    l.floeReferenceX = right - kLocalStartHalfWidth;
    l.waterY = l.iceTop - (kStartFloeY - kWaterY);
    // Already where the follow takes it at the start (the front penguin), so it does not swing.
    l.cameraX = std::max(host.x, guest.x);
    l.cameraY = l.iceTop + (kRunCameraY - kStartFloeY);
    return l;
}

// The penguins' water tests read the ground reference of the scene: this run's water line.
void PublishWaterLine(WaterBuoyancy* water) {
    PlatformLink& link = PlatformLink::Current();
    engine::Ref<WaterBuoyancy> ref(water);
    link.followPlatform = engine::Ref<engine::Component>(water);
    link.followPlatformY = [ref] { return ref ? ref->transform().position().y : 0.f; };
    // The water stays where it is: nothing moves it under a penguin.
    link.setPositionSensor = nullptr;
}

}  // namespace

void BuildMultiplayerScene() {
    engine::Engine& eng = engine::Engine::Current();
    RegisterFloeTemplates(eng);
    RegisterNetworkPenguin(eng);

    // The online run is played by two players, one penguin each.
    auto* mode = GameObject::Create("GameMode")->AddComponent<GameMode>();
    mode->gameType = GameMode::GameType::endless;
    mode->playerType = GameMode::PlayerType::multiplayer;

    const StartLayout layout = LayOutStart();

    // Camera, sky and backdrop; the camera waits for the start before it follows.
    GameObject* camObject = MakeCamera(palette::kSky, ControlManager::kSingleCameraSize);
    camObject->transform().setPosition({layout.cameraX, layout.cameraY, -10});
    auto* follow = camObject->AddComponent<CameraFollowBalance>();
    follow->isLocked = true;
    GameObject* sky = Picture("Sky", "Sky", {layout.cameraX, layout.cameraY, 0}, {6.5f, 2.6f, 1}, "Background", 0);
    sky->transform().SetParent(&camObject->transform(), true);
    GameObject* far =
        Picture("FarMountains", "Mountain2", {layout.cameraX, layout.waterY, 0}, {2.2f, 1.4f, 1}, "Background", 1);
    far->transform().SetParent(&camObject->transform(), true);
    GameObject* mountain0 =
        Picture("Mountain0", "Mountain0", {layout.cameraX - 1, layout.waterY, 0}, {1.2f, 1.2f, 1}, "Background", 3);
    GameObject* mountain1 =
        Picture("Mountain1", "Mountain1", {layout.cameraX + 7, layout.waterY, 0}, {1.4f, 1.1f, 1}, "Background", 2);
    BuildRunScenery(camObject, {.waterY = layout.waterY, .startX = layout.cameraX});

    GameObject* water = GameObject::Create("Water");
    water->transform().setPosition({layout.cameraX, layout.waterY, 0});
    water->AddComponent<WaterSurface>();
    water->AddComponent<WaterSurfaceRenderer>()->setSortingLayerName("Foreground");
    water->AddComponent<WaterFollow>();
    PublishWaterLine(water->AddComponent<WaterBuoyancy>());

    GameObject* startFloe = BuildStartFloe({layout.iceCentreX, layout.iceTop, 0}, layout.iceWidth);
    GameObject* floeReference = GameObject::Create("FloeReference", &startFloe->transform());
    floeReference->transform().setPosition({layout.floeReferenceX, layout.iceTop, 0});
    GameObject::Create("CharDB")->AddComponent<CharDB>();

    GameObject* windObject = GameObject::Create("WindControl");
    windObject->AddComponent<WindZone>();
    auto* wind = windObject->AddComponent<WindControl>();

    GameObject* gcObject = GameObject::Create("GameControl");
    auto* gc = gcObject->AddComponent<GameControl>();
    gc->platforms = {eng.GetTemplate("Floe"), eng.GetTemplate("Floe")};
    gc->platformsGem = {eng.GetTemplate("FishFloe"), eng.GetTemplate("GemFloe")};
    gc->movingPlatform = {eng.GetTemplate("MovingFloe")};
    gc->dropPlatform = {eng.GetTemplate("SinkingFloe")};
    // The first floes are laid from the reference point, not from the wide ice's middle.
    gc->lastPlatform = floeReference;
    gc->dist_x = 4;
    gc->windControl = wind;
    gc->Mountains = {mountain0, mountain1};
    gc->cam = camObject;
    gc->isTwoPlayer = true;

    // The penguins arrive over the network; the controls take them at the hand-over.
    auto* control = GameObject::Create("PlayerControl")->AddComponent<PlayerControl>();
    control->config = TunedConf();
    control->jump_x = Tuning().jump_x;
    control->jump_y = Tuning().jump_y;

    MakeEventSystem();
    MakeSfx();
    MakeNotice();

    // The in-run screen: score and pickups, and the pause button beside the pause panel.
    RunHud hud = BuildRunHud(*gc);
    ui::RectTransform* top = ui::RectTransform::Of(hud.top);

    auto* controls = GameObject::Create("ControlManager")->AddComponent<ControlManager>();
    controls->mainCanvas = top->gameObject();
    controls->mainCamera = camObject->GetComponent<render::Camera>();

    // The jump control of this player's penguin, shown when the run starts.
    GameObject* inGame = MakeCanvas("CanvasInGame", 1);
    ui::Image* jump = MakeImage(&inGame->transform(), "ButtonJump", {-130, 110}, {220, 150},
                                {0.96f, 0.55f, 0.16f, 0.85f}, Art("Button"), {{1, 0}, {1, 0}});
    MakeText(&jump->transform(), "Text", "Jump", 40, {0, 0}, {220, 150}, palette::kText)->setBold(true);
    auto* hold = jump->gameObject()->AddComponent<HoldButton>();
    hold->key = input::KeyCode::Space;
    engine::Ref<GameControl> gcRef(gc);
    hold->onDown = [gcRef] {
        if (gcRef) gcRef->JumpDown();
    };
    hold->onUp = [gcRef] {
        if (gcRef) gcRef->JumpUp();
    };
    jump->gameObject()->SetActive(false);

    // Pause, game over and the countdown, over the jump control.
    GameObject* panels = MakeCanvas("PanelCanvas", 20);
    engine::Transform* p = &panels->transform();
    ui::Button* pauseButton = MakeButton(p, "ButtonPause", "", {-60, -60}, {88, 88}, engine::Color::white(), {},
                                         Anchor::TopRight(), Art("IconPause"));
    gc->btnPause = pauseButton->gameObject();
    engine::Transform* box = nullptr;
    GameObject* pausePanel = Shade(p, "PausePanel", "Paused", {420, 360}, &box);
    ui::RectTransform* group = MakeRect(box, "GroupButton", {0, -40}, {400, 200});
    // Both buttons are bound by the coordinator when it is enabled.
    MakeButton(&group->transform(), "ButtonResume", "Resume", {0, 40}, {240, 70}, palette::kButtonWarm);
    MakeButton(&group->transform(), "ButtonMenu", "Menu", {0, -45}, {240, 64}, palette::kButton, [gcRef] {
        if (gcRef) gcRef->Menu();
    });

    GameObject* overPanel = Shade(p, "GameOverPanel", "Game Over", {440, 420}, &box);
    MakeText(box, "ScoreLabel", "Score", 28, {-95, 70}, {160, 40}, palette::kText);
    gc->txtScoreGameover = MakeText(box, "Score", "0", 48, {-95, 15}, {170, 64}, palette::kText);
    MakeText(box, "BestLabel", "Best", 28, {95, 70}, {160, 40}, palette::kText);
    gc->bestScoreGameover = MakeText(box, "BestScore", "0", 48, {95, 15}, {170, 64}, palette::kText);
    MakeButton(box, "ReplayButton", "Replay", {0, -75}, {260, 72}, palette::kButtonWarm, [gcRef] {
        if (gcRef) gcRef->Replay();
    });
    MakeButton(box, "MenuButton", "Menu", {0, -160}, {260, 64}, palette::kButton, [gcRef] {
        if (gcRef) gcRef->Menu();
    });
    gc->gameOver = overPanel;

    // The countdown: opaque and blocking until the run starts.
    ui::Image* start = MakeImage(p, "PanelStart", {0, 0}, {0, 0}, {0.05f, 0.12f, 0.24f, 0.7f}, nullptr,
                                 Anchor::Stretch());
    auto* startGroup = start->gameObject()->AddComponent<ui::CanvasGroup>();
    ui::Text* numb = MakeText(&start->transform(), "NumbStart", "Ready?", 120, {0, 60}, {480, 160}, palette::kText);
    numb->setBold(true);

    // The coordinator and the two spawners (host's penguin first).
    GameObject* managerObject = GameObject::Create("MultiplayerEndlessManager");
    managerObject->AddComponent<net::NetworkObject>();
    auto* manager = managerObject->AddComponent<MultiplayerEndlessManager>();
    manager->cam = camObject;
    manager->controlPlayer = jump->gameObject();
    manager->panelStart = startGroup;
    manager->numbStart = numb;
    manager->panelPause = pausePanel;
    auto rope = std::make_shared<render::Material>();
    rope->name = "Rope";
    rope->color = {0.45f, 0.33f, 0.22f, 1};
    manager->ropeMat = rope;
    manager->globalDistributedAuthority = false;
    MakePenguinSpawner("PenguinSpawner1");
    MakePenguinSpawner("PenguinSpawner2");
}

// "Versus" has no run of its own: it is the online run (the same world, both penguins) under its
// own name and game type. Its replay reloads nothing, as for any run scene that is neither
// "Multiplayer" nor an adventure level.
void BuildVersusScene() {
    BuildMultiplayerScene();
    for (GameMode* m : engine::FindObjectsOfType<GameMode>(true)) m->gameType = GameMode::GameType::versus;
}

void RegisterMultiplayer(engine::Engine& engine) {
    engine.RegisterScene("Multiplayer", [] { BuildMultiplayerScene(); });
    engine.RegisterScene("Versus", [] { BuildVersusScene(); });
}

}  // namespace scenes
