// "PenguinTest": the two skinned penguins on ice floes over water, with the real controls: hold
// anywhere to charge the rear penguin, let go to throw it; "Two players" switches to one hold
// button per penguin (keys A and L too). A penguin lost in the water far behind starts the scene again.
#include "assets/skins.h"
#include "core/GameControl.h"
#include "frontend/Accs.h"
#include "frontend/CharDB.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/penguin_kit.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"
#include "world/CameraFollowBalance.h"
#include "world/Climber.h"
#include "world/ControlPointer.h"
#include "world/PenguinTuning.h"
#include "world/PlayerControl.h"
#include "world/WaterBuoyancy.h"
#include "world/WaterSurface.h"
#include "world/WaterSurfaceRenderer.h"

namespace scenes {

using engine::GameObject;

namespace {

// Builds a small playable scene in which two penguins share one configuration object, and
// registers it under a name. The builder makes the world first, then the PlayerControl that holds
// both penguins, and last the canvas, whose callbacks need that control to exist. PenguinTestRun
// ties the parts together at run time: it switches between the one-hold and two-hold modes, feeds
// keys to PlayerControl and reloads the scene after a game over. The mode itself lives in
// GameControl's isTwoPlayer flag, which the toggle button, the key handling and the on-screen
// texts all follow.
constexpr float kWaterLine = -1.5f;
// Half a unit above the water line; floes and penguins are both placed from this height.
constexpr float kFloeSurface = -1.0f;
constexpr int kFloes = 8;
// Distance between floe origins, not the open water between edges: floe i sits at x = 4 * i, so
// eight floes run from 0 to 28.
constexpr float kFloeGap = 4;
constexpr const char* kClassicHint = "Hold to charge the rear penguin, let go to jump";
constexpr const char* kTwoPlayerHint = "Hold Blue or Red (keys A and L) to charge";

// A UI button that reports being held: down on press, up on release.
class HoldButton : public engine::Component, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    std::function<void()> down, up;
    void OnPointerDown(ui::PointerEventData&) override {
        // An unset callback is skipped, since calling an empty std::function throws.
        if (down) down();
    }
    void OnPointerUp(ui::PointerEventData&) override {
        if (up) up();
    }
};

// The scene's own run: the flags the penguin code reads, the two-player keys, and a fresh
// start once the run is over.
class PenguinTestRun : public engine::Component {
public:
    engine::Ref<GameControl> run;
    engine::Ref<GameObject> twoPlayerButtons;
    engine::Ref<ui::Text> modeLabel, hint;
    float restartAfter = 2;  // s after the game over

    // Applies one mode to everything that depends on it: the flag, the hold buttons, both texts
    // and the penguins' triangles. Without a GameControl it changes nothing; each of the other
    // references may be missing and is then skipped.
    void SetTwoPlayer(bool on) {
        GameControl* gc = run.get();
        PlayerControl* pc = PlayerControl::inst.get();
        if (!gc) return;
        // Any charge is dropped before the mode flips. Update forwards key releases only while
        // isTwoPlayer is set, so with A still held when the mode goes off, its release would never
        // reach PlayerControl.
        if (pc) pc->InterruptCharging();
        gc->isTwoPlayer = on;
        if (twoPlayerButtons) twoPlayerButtons->SetActive(on);
        // The button names the mode a press would switch to, while the hint below describes the
        // mode now in force.
        if (modeLabel) modeLabel->setText(on ? "One player" : "Two players");
        if (hint) hint->setText(on ? kTwoPlayerHint : kClassicHint);
        // The two-player triangles show whose button is whose.
        if (pc)
            for (GameObject* p : {pc->b.get(), pc->r.get()})
                if (p)
                    if (engine::Transform* t = p->transform().Find("Triangle")) t->gameObject()->SetActive(on);
    }

    void Update() override {
        GameControl* gc = run.get();
        PlayerControl* pc = PlayerControl::inst.get();
        // Without a PlayerControl the game-over check below is skipped too, so no restart happens.
        if (!gc || !pc) return;
        if (gc->isTwoPlayer) {
            using input::Input;
            using input::KeyCode;
            // Press and release are forwarded as separate edges, through the same calls as the
            // on-screen buttons: A matches Blue, L matches Red.
            if (Input::GetKeyDown(KeyCode::A)) pc->BotJumpDown();
            if (Input::GetKeyUp(KeyCode::A)) pc->BotJumpUp();
            if (Input::GetKeyDown(KeyCode::L)) pc->UpJumpDown();
            if (Input::GetKeyUp(KeyCode::L)) pc->UpJumpUp();
        }
        // The latch lets a game over schedule a single reload. The flag can stay set for the whole
        // wait, and at 60 frames a second a 2 s delay would otherwise queue about 120 loads.
        if (gc->isGameOver && !restarting_) {
            restarting_ = true;
            engine::LogInfo("PenguinTest: a penguin was lost; starting again");
            Invoke([] { engine::SceneManager::LoadScene("PenguinTest"); }, restartAfter);
        }
    }

private:
    // Never cleared here: the reload builds a new runner that starts with false.
    bool restarting_ = false;
};

// Places three mountains with their origins on the water line at x = -4, 5 and 14. Sorting orders
// 0, -1 and -2 put each one behind the mountain before it where they overlap.
GameObject* MakeBackdrop() {
    GameObject* root = GameObject::Create("Backdrop");
    for (int i = 0; i < 3; ++i) {
        GameObject* m = GameObject::Create("Mountain" + std::to_string(i), &root->transform());
        m->transform().setPosition({-4.f + 9.f * i, kWaterLine, 0});
        auto* sr = m->AddComponent<render::SpriteRenderer>();
        sr->setSprite(engine::Resources::Load<render::Sprite>("Sprites/Mountain" + std::to_string(i % 3)));
        sr->setSortingLayerName("Background");
        sr->setSortingOrder(-i);
    }
    return root;
}

void BuildPenguinTest() {
    const PenguinTuning& tuning = Tuning();
    std::shared_ptr<Conf> conf = TunedConf();

    GameObject* cameraObject = MakeCamera(palette::kSky, 8.5f);
    cameraObject->transform().setPosition({4, 0.8f, -10});
    MakeEventSystem();
    MakeSfx();
    GameObject::Create("CharDB")->AddComponent<CharDB>();
    MakeBackdrop();

    // The run owner only carries the flags here: kept on an inactive object it never wakes, so
    // it neither builds an endless run nor sends the scene back to boot.
    GameObject* runHolder = GameObject::Create("GameControl");
    // This has to come before AddComponent, because a component added to an active object could
    // wake at once.
    runHolder->SetActive(false);
    auto* run = runHolder->AddComponent<GameControl>();
    // Set by hand, as a component that never wakes cannot publish itself during start-up.
    GameControl::inst = run;
    run->isPlaying = true;

    for (int i = 0; i < kFloes; ++i)
        MakeTestFloe("Floe" + std::to_string(i), {kFloeGap * i, kFloeSurface, 0}, i);

    GameObject* water = GameObject::Create("Water");
    water->transform().setPosition({20, kWaterLine, 0});
    auto* surface = water->AddComponent<WaterSurface>();
    surface->width = 120;
    auto* waterLook = water->AddComponent<WaterSurfaceRenderer>();
    waterLook->setSortingLayerName("Foreground");
    water->AddComponent<WaterBuoyancy>();

    PenguinLooks blueLooks, redLooks;
    // The penguins start at x = 0 and x = kFloeGap, the positions of the first two floes, so
    // changing the floe spacing moves the red one along with its floe.
    GameObject* blue = MakeSkinnedPenguin("B", 0, kFloeSurface, conf, 20, &blueLooks);
    GameObject* red = MakeSkinnedPenguin("R", kFloeGap, kFloeSurface, conf, 10, &redLooks);

    auto* accs = GameObject::Create("Accs")->AddComponent<Accs>();
    // The slots are filled in by the MakeSkinnedPenguin calls above, so this wiring has to follow
    // them.
    accs->BlueHatSlot = blueLooks.hat;
    accs->BlueGlassesSlot = blueLooks.glasses;
    accs->RedHatSlot = redLooks.hat;
    accs->RedGlassesSlot = redLooks.glasses;

    // The templates must be registered before the GetTemplate lookups that follow.
    RegisterPenguinKitTemplates(engine::Engine::Current());
    GameObject* control = GameObject::Create("PlayerControl");
    auto* pointer = control->AddComponent<ControlPointer>();
    pointer->pointerPrefab = engine::Engine::Current().GetTemplate("PenguinKit/AimMarker");
    pointer->trajectoryDotPrefab = engine::Engine::Current().GetTemplate("PenguinKit/TrajectoryDot");
    auto* pc = control->AddComponent<PlayerControl>();
    pc->config = conf;
    pc->b = blue;
    pc->r = red;
    pc->jump_x = tuning.jump_x;
    pc->jump_y = tuning.jump_y;
    pc->smoke = engine::Engine::Current().GetTemplate("PenguinKit/Smoke");
    pc->resister = "R";

    auto* follow = cameraObject->AddComponent<CameraFollowBalance>();
    follow->targets = {engine::Ref<GameObject>(blue), engine::Ref<GameObject>(red)};

    GameObject* canvas = MakeCanvas("Canvas", 10);
    MakeText(&canvas->transform(), "Title", "Penguins", 44, {0, -60}, {520, 60}, palette::kDarkText,
             render::TextAnchor::MiddleCenter, Anchor::Top())
        ->setBold(true);
    ui::Text* hint = MakeText(&canvas->transform(), "Hint", kClassicHint, 22, {0, -110}, {520, 40},
                              palette::kDarkText, render::TextAnchor::MiddleCenter, Anchor::Top());

    // The runner sits on the canvas rather than beside GameControl, whose inactive object would
    // get no Update calls.
    auto* runner = canvas->AddComponent<PenguinTestRun>();
    runner->run = run;
    runner->hint = hint;

    // A common parent stretched over the canvas, so one SetActive shows or hides both hold
    // buttons.
    GameObject* buttons = MakeRect(&canvas->transform(), "TwoPlayerButtons", {0, 0}, {0, 0}, Anchor::Stretch())
                              ->gameObject();
    auto hold = [&](const char* name, const char* label, engine::Vector2 pos, engine::Color c,
                    std::function<void()> down, std::function<void()> up) {
        // The click action is left empty; the HoldButton added next reports press and release
        // separately, which a click cannot.
        ui::Button* b = MakeButton(&buttons->transform(), name, label, pos, {200, 110}, c, {}, Anchor::Bottom());
        auto* h = b->gameObject()->AddComponent<HoldButton>();
        h->down = std::move(down);
        h->up = std::move(up);
    };
    // The callbacks keep a checked reference by value, so a press after the control is gone does
    // nothing.
    engine::Ref<PlayerControl> pcRef(pc);
    hold("BlueJumpButton", "Blue", {-140, 120}, {0.2f, 0.5f, 1, 1}, [pcRef] { if (pcRef) pcRef->BotJumpDown(); },
         [pcRef] { if (pcRef) pcRef->BotJumpUp(); });
    hold("RedJumpButton", "Red", {140, 120}, {0.95f, 0.3f, 0.3f, 1}, [pcRef] { if (pcRef) pcRef->UpJumpDown(); },
         [pcRef] { if (pcRef) pcRef->UpJumpUp(); });
    // Hidden to match the starting state, in which the hint and the toggle label are also those of
    // the one-hold mode.
    buttons->SetActive(false);
    runner->twoPlayerButtons = buttons;

    engine::Ref<PenguinTestRun> runnerRef(runner);
    ui::Button* toggle = MakeButton(&canvas->transform(), "TwoPlayerButton", "Two players", {-150, -170}, {200, 60},
                                    palette::kButton, [runnerRef] {
                                        if (!runnerRef) return;
                                        GameControl* gc = runnerRef->run.get();
                                        runnerRef->SetTwoPlayer(gc && !gc->isTwoPlayer);
                                    },
                                    Anchor::Top());
    runner->modeLabel = toggle->gameObject()->GetComponentInChildren<ui::Text>();
    MakeButton(&canvas->transform(), "MenuButton", "Menu", {150, -170}, {200, 60}, palette::kButtonWarm,
               [] { engine::SceneManager::LoadScene("Menu"); }, Anchor::Top());
}

}  // namespace

void RegisterPenguinTest(engine::Engine& engine) {
    // The penguins need the drawn art (skins, floes, marks); it is registered once per registry.
    if (!engine.resources().Has("SkinSO/00_Log")) assets::RegisterArt(engine.resources());
    RegisterPenguinKitTemplates(engine);
    // The builder runs on each load, not here. The name must match the one PenguinTestRun loads to
    // restart.
    engine.RegisterScene("PenguinTest", BuildPenguinTest);
}

}  // namespace scenes
