// "Menu": the main menu. A snowy backdrop with the game's title, the player's name and profile
// picture (tap to change the name), the fish and gem balances, the best score, the big Play
// button and the round buttons of the other screens. Play opens the play panel: first who plays
// (one player, two on this device, or online through the lobby screens), then the mode
// (endless, the stormy endless run, or the adventure levels of the forest and lava worlds).
#include <string>

#include "assets/menu_art.h"
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/GoMain.h"
#include "core/Notice.h"
#include "core/SceneSetting.h"
#include "core/Sfx.h"
#include "frontend/CanvasManager.h"
#include "frontend/CharDB.h"
#include "frontend/PlayerNameManager.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/menu_lobby.h"
#include "scenes/menu_wheel.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"
#include "world/LevelAdventure.h"

namespace scenes {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

constexpr int kLevelsPerWorld = 12;
// The player's penguin stands on the floe in the middle of the screen: its feet in canvas units
// from the centre, and the floe's surface and the sea line in world units (camera size 5, so
// 96 canvas units per world unit).
constexpr float kPenguinFeetY = -125;
constexpr float kFloeSurface = kPenguinFeetY / 96;
constexpr float kSeaLine = kFloeSurface - 0.32f;
constexpr const char* kAboutText = "Two penguins, one rope. Hold to charge a jump, let go to leap from floe to floe.";

// Where the adventure levels live: scene names by world and level (1-based).
std::string ForestLevelScene(int level) { return "Adventure" + std::to_string(level); }
std::string LavaLevelScene(int level) { return "AdventureLava" + std::to_string(level); }

// A sprite in the world behind the canvas.
// The sky, the mountains, clouds, the sea and an ice floe in front: the menu's backdrop.
void BuildBackdrop() {
    Picture("Sky", "Sky", {0, 0, 0}, {6.5f, 1.6f, 1}, "Background", 0);
    Picture("FarMountains", "Mountain2", {0, kSeaLine, 0}, {1.6f, 1.3f, 1}, "Background", 1);
    Picture("Mountain0", "Mountain0", {-2.2f, kSeaLine, 0}, {1.0f, 1.0f, 1}, "Background", 3);
    Picture("Mountain1", "Mountain1", {2.4f, kSeaLine, 0}, {0.9f, 0.8f, 1}, "Background", 2);
    Picture("Cloud0", "Cloud", {-2.2f, 0.9f, 0}, {1.0f, 1.0f, 1}, "Background", 4, {1, 1, 1, 0.9f});
    Picture("Cloud1", "Cloud", {2.3f, 1.5f, 0}, {0.8f, 0.8f, 1}, "Background", 4, {1, 1, 1, 0.8f});
    Picture("Sea", "Water", {0, kSeaLine, 0}, {2.4f, 1.0f, 1}, "Foreground", 0);
    Picture("SeaDeep", "WaterDeep", {0, kSeaLine - 2.3f, 0}, {10, 7, 1}, "Foreground", -1);
    Picture("MenuFloe", "IceFloe1", {0, kFloeSurface, 0}, {1.1f, 1.1f, 1}, "Platform", 0);
    for (int i = 0; i < 7; ++i)
        Picture("Snow" + std::to_string(i), "Snowflake", {-2.4f + 0.8f * i, 4.2f - (i % 3) * 2.3f, 0},
                {0.5f + 0.1f * (i % 3), 0.5f + 0.1f * (i % 3), 1}, "Foreground", 2, {1, 1, 1, 0.7f});
}

// Moves a piece built by another screen under `parent`, centred there at `pos`.
void Place(GameObject* go, Transform* parent, Vector2 pos) {
    go->transform().SetParent(parent, false);
    if (auto* rt = ui::RectTransform::Of(go)) {
        rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->setAnchoredPosition(pos);
    }
}

// A pill with a currency icon and its number.
ui::Text* MakeBalance(Transform* canvas, const std::string& name, const std::string& icon, Vector2 pos) {
    ui::Image* pill = MakeImage(canvas, name, pos, {190, 56}, engine::Color::white(), Art("MenuPill"), Anchor::TopRight());
    pill->setRaycastTarget(false);
    MakeImage(&pill->transform(), "Icon", {-68, 0}, {52, 52}, engine::Color::white(), Art(icon))->setRaycastTarget(false);
    ui::Text* t = MakeText(&pill->transform(), "Text", "0", 30, {22, 0}, {130, 48}, palette::kText,
                           render::TextAnchor::MiddleRight);
    t->setBold(true);
    return t;
}

// A round button with a glyph and a label under it.
ui::Button* MakeRoundButton(Transform* parent, const std::string& name, const std::string& icon,
                            const std::string& label, Vector2 pos, engine::Color tint, std::function<void()> onClick,
                            Anchor anchor = Anchor::Bottom()) {
    ui::Button* b = MakeButton(parent, name, "", pos, {100, 100}, tint, std::move(onClick), anchor, Art("MenuRoundButton"));
    MakeImage(&b->transform(), "Icon", {0, 2}, {58, 58}, engine::Color::white(), Art(icon))->setRaycastTarget(false);
    ui::Text* t = MakeText(&b->transform(), "Label", label, 20, {0, -66}, {130, 30}, palette::kText);
    t->setBold(true);
    return b;
}

// A wide, drawn button with a big label.
ui::Button* MakeBigButton(Transform* parent, const std::string& name, const std::string& label, Vector2 pos,
                          Vector2 size, engine::Color tint, std::function<void()> onClick,
                          Anchor anchor = Anchor::Center()) {
    return MakeButton(parent, name, label, pos, size, tint, std::move(onClick), anchor, Art("Button"));
}

// A full-screen shade with a drawn box, faded by its canvas group; starts hidden and lets
// touches through.
ui::CanvasGroup* MakeFadePanel(Transform* canvas, const std::string& name, const std::string& title, Vector2 boxSize,
                               Transform** box) {
    ui::Image* shade = MakeDimLayer(canvas, name);
    auto* group = shade->gameObject()->AddComponent<ui::CanvasGroup>();
    group->setAlpha(0);
    group->setBlocksRaycasts(false);
    group->setInteractable(false);
    ui::Image* panel = MakePanelBox(&shade->transform(), "Box", title, boxSize);
    *box = &panel->transform();
    return group;
}

// The name, the profile picture and the name panel.
PlayerNameManager* BuildProfile(Transform* canvas) {
    GameObject* holder = GameObject::Create("PlayerNameManager");
    auto* names = holder->AddComponent<PlayerNameManager>();
    engine::Ref<PlayerNameManager> ref(names);
    auto open = [ref] {
        if (ref) ref->ShowPanelChangeName();
    };

    ui::RectTransform* profile = MakeRect(canvas, "Profile", {150, -62}, {280, 104}, Anchor::TopLeft());
    ui::Button* pfpButton = MakeButton(&profile->transform(), "PfpButton", "", {-82, 0}, {100, 100},
                                       engine::Color::white(), open, Anchor::Center(), Art("MenuPfpFrame"));
    names->pfpPlayer = MakeImage(&pfpButton->transform(), "Pfp", {0, 0}, {76, 76}, engine::Color::white());
    names->pfpPlayer->setClipPolygon(ui::ClipCircle({0, 0}, 38));  // inside the round frame
    names->pfpPlayer->setRaycastTarget(false);
    ui::Button* nameButton = MakeButton(&profile->transform(), "NameButton", "", {70, 12}, {200, 48},
                                        {1, 1, 1, 0}, open);
    names->txtPlayerName = MakeText(&nameButton->transform(), "PlayerName", "", 27, {0, 0}, {200, 48}, palette::kText,
                                    render::TextAnchor::MiddleLeft);
    names->txtPlayerName->setBold(true);
    names->txtPlayerName->setWrap(false);
    ui::Image* edit = MakeImage(&profile->transform(), "EditIcon", {-16, -26}, {26, 26}, engine::Color::white(),
                                Art("MenuIconEdit"));
    edit->setRaycastTarget(false);
    MakeText(&profile->transform(), "EditLabel", "Change name", 18, {70, -26}, {140, 28}, palette::kText,
             render::TextAnchor::MiddleLeft);
    return names;
}

void BuildNamePanel(Transform* canvas, PlayerNameManager* names) {
    Transform* box = nullptr;
    names->panelChangeName = MakeFadePanel(canvas, "NamePanel", "Your name", {440, 340}, &box);
    ui::Image* field = MakeImage(box, "NameInput", {0, 30}, {360, 70}, palette::kIce);
    auto* input = field->gameObject()->AddComponent<ui::InputField>();
    ui::Text* typed = MakeText(&field->transform(), "Text", "", 32, {0, 0}, {330, 60}, palette::kDarkText,
                               render::TextAnchor::MiddleLeft);
    ui::Text* hint = MakeText(&field->transform(), "Placeholder", "Type your name", 28, {0, 0}, {330, 60},
                              {0.45f, 0.55f, 0.68f, 1}, render::TextAnchor::MiddleLeft);
    input->setTextComponent(typed);
    input->setPlaceholder(hint);
    names->inputFieldChangeName = input;
    MakeText(box, "Rule", "Up to 10 characters", 20, {0, -18}, {360, 28}, palette::kDarkText);
    names->btnClose = MakeBigButton(box, "CloseButton", "Close", {-95, -105}, {170, 66}, palette::kButton, {});
    names->btnChange = MakeBigButton(box, "ChangeButton", "Change", {95, -105}, {170, 66}, palette::kButtonWarm, {});
}

struct PlayPanels {
    GameObject* panel = nullptr;
    GameObject* controlPanel = nullptr;
    GameObject* modePanel = nullptr;
};

// Who plays, then which mode: the play panel opened by Play.
PlayPanels BuildPlayPanel(Transform* canvas, engine::Ref<CanvasManager> menu) {
    PlayPanels out;
    ui::Image* shade = MakeDimLayer(canvas, "PlayPanel");
    shade->gameObject()->AddComponent<ui::CanvasGroup>();
    out.panel = shade->gameObject();

    auto box = [&](const std::string& name, const std::string& title) {
        return MakePanelBox(&shade->transform(), name, title, {460, 600}, {0, -20}, 42)->gameObject();
    };
    auto call = [menu](void (CanvasManager::*op)()) {
        return [menu, op] {
            if (menu) (menu.get()->*op)();
        };
    };

    out.controlPanel = box("ControlPanel", "Who plays?");
    Transform* control = &out.controlPanel->transform();
    MakeBigButton(control, "OnePlayerButton", "1 Player", {0, 140}, {340, 96}, palette::kButtonWarm, [menu] {
        if (menu) menu->OpenModeGame("single");
    });
    MakeBigButton(control, "TwoPlayerButton", "2 Players", {0, 30}, {340, 96}, palette::kButton, [menu] {
        if (menu) menu->OpenModeGame("local");
    });
    MakeText(control, "TwoPlayerHint", "One jump button each, on this device", 19, {0, -38}, {400, 28},
             palette::kDarkText);
    // The lobby screens' online button and its time text are moved in below.

    out.modePanel = box("ModePanel", "Choose a mode");
    Transform* mode = &out.modePanel->transform();
    MakeBigButton(mode, "EndlessButton", "Endless", {0, 140}, {340, 96}, palette::kButtonWarm, [menu] {
        if (menu) menu->ChooseModeGame("endless");
    });
    MakeBigButton(mode, "WindyButton", "Windy", {0, 30}, {340, 96}, {0.36f, 0.46f, 0.62f, 1}, call(&CanvasManager::Windy));
    MakeBigButton(mode, "AdventureButton", "Adventure", {0, -80}, {340, 96}, {0.22f, 0.62f, 0.36f, 1}, [menu] {
        if (menu) menu->ShowHideAdventureMode(true);
    });
    out.modePanel->SetActive(false);

    // Back: from the mode choice to who plays; from who plays out of the panel.
    MakeBigButton(mode, "ModeBackButton", "Back", {0, -220}, {220, 76}, palette::kButton, call(&CanvasManager::CloseModeGame));
    MakeBigButton(control, "BackButton", "Back", {0, -220}, {220, 76}, palette::kButton, call(&CanvasManager::Back));
    shade->gameObject()->SetActive(false);
    return out;
}

// The adventure panel (forest or lava) and the two level panels.
void BuildAdventurePanels(Transform* canvas, CanvasManager* cm) {
    engine::Ref<CanvasManager> menu(cm);
    Transform* box = nullptr;
    cm->modeAdventure = MakeFadePanel(canvas, "AdventurePanel", "Adventure", {460, 520}, &box)->gameObject();
    cm->forestBtn = MakeBigButton(box, "ForestButton", "Forest", {0, 110}, {340, 100}, {0.22f, 0.62f, 0.36f, 1}, [menu] {
        if (menu) menu->ShowHideModeForest(true);
    });
    cm->lavaBtn = MakeBigButton(box, "LavaButton", "Lava", {0, -10}, {340, 100}, {0.86f, 0.30f, 0.14f, 1}, {});
    MakeImage(&cm->lavaBtn->transform(), "Lock", {130, 0}, {56, 56}, engine::Color::white(), Art("MenuIconLock"))
        ->setRaycastTarget(false);
    MakeText(box, "LavaRule", "Opens after Forest Level 12", 20, {0, -80}, {400, 28}, palette::kDarkText);
    MakeBigButton(box, "AdventureCloseButton", "Close", {0, -175}, {220, 76}, palette::kButton, [menu] {
        if (menu) menu->ShowHideAdventureMode(false);
    });

    // Each panel's level buttons sit alone in one group, a button's lock as its second child,
    // so the level select locks what the save record has not opened yet.
    auto* select = GameObject::Create("LevelAdventure")->AddComponent<LevelAdventure>();
    auto levels = [&](const std::string& name, const std::string& title, engine::Color tint,
                      std::string (*sceneOf)(int), void (CanvasManager::*close)(bool),
                      engine::Ref<GameObject>& levelGroup) {
        Transform* b = nullptr;
        ui::CanvasGroup* group = MakeFadePanel(canvas, name, title, {480, 620}, &b);
        Transform* buttons = &MakeRect(b, name + "Levels", {0, 0}, {480, 620})->transform();
        for (int level = 1; level <= kLevelsPerWorld; ++level) {
            int col = (level - 1) % 3, row = (level - 1) / 3;
            std::string scene = sceneOf(level);
            ui::Button* button = MakeBigButton(buttons, "Level" + std::to_string(level), std::to_string(level),
                                               {-130.f + 130.f * col, 170.f - 100.f * row}, {110, 84}, tint,
                                               [menu, scene] {
                                                   if (menu) menu->SelectLevelAdventure(scene);
                                               });
            MakeImage(&button->transform(), "Lock", {34, -22}, {40, 40}, engine::Color::white(), Art("MenuIconLock"))
                ->setRaycastTarget(false);
        }
        levelGroup = buttons->gameObject();
        MakeBigButton(b, name + "CloseButton", "Close", {0, -245}, {220, 76}, palette::kButton, [menu, close] {
            if (menu) (menu.get()->*close)(false);
        });
        return group->gameObject();
    };
    cm->modeForestPanel = levels("ForestPanel", "Forest levels", {0.22f, 0.62f, 0.36f, 1}, ForestLevelScene,
                                 &CanvasManager::ShowHideModeForest, select->levelGroupNormal);
    cm->modeLavaPanel = levels("LavaPanel", "Lava levels", {0.86f, 0.30f, 0.14f, 1}, LavaLevelScene,
                               &CanvasManager::ShowHideModeLava, select->levelGroupLava);
}

void BuildMenu() {
    MakeCamera(palette::kSky);
    MakeEventSystem();
    GameObject* holder = GameObject::Create("GameMode");
    auto* mode = holder->AddComponent<GameMode>();
    mode->gameType = GameMode::GameType::endless;
    mode->playerType = GameMode::PlayerType::single;
    GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu";
    // In the menu the run controller only logs the menu view and carries the start flags.
    GameObject::Create("GameControl")->AddComponent<GameControl>();
    GameObject::Create("CharDB")->AddComponent<CharDB>();
    GameObject::Create("CleanUpMainMenu")->AddComponent<CleanUpMainMenu>();
    BuildBackdrop();

    GameObject* canvasObject = MakeCanvas("Canvas", 0);
    Transform* canvas = &canvasObject->transform();
    auto* cm = canvasObject->AddComponent<CanvasManager>();
    engine::Ref<CanvasManager> menu(cm);
    auto call = [menu](void (CanvasManager::*op)()) {
        return [menu, op] {
            if (menu) (menu.get()->*op)();
        };
    };

    // Top bar: who plays and what they hold.
    PlayerNameManager* names = BuildProfile(canvas);
    cm->txtGem = MakeBalance(canvas, "FishBalance", "IconFish", {-110, -44});
    cm->txtCoin = MakeBalance(canvas, "GemBalance", "IconGem", {-110, -106});
    MakeMuteSwitch(canvas, {-95, -172});
    if (Transform* audio = canvas->Find("AudioButton")) {
        if (auto* face = audio->gameObject()->GetComponent<ui::Image>()) {
            face->setSprite(Art("MenuPill"));
            face->setColor({0.16f, 0.50f, 0.84f, 1});
        }
    }

    // The VIP offer of the boot scene; no button once a purchase was made.
    ui::Button* vipButton = MakeButton(canvas, "VIPButton", "VIP", {95, -172}, {150, 56}, {0.86f, 0.62f, 0.12f, 1},
               [] {
                   if (SceneSetting* setting = SceneSetting::sceneSetting.get()) setting->ShowVIPOffer();
                   else engine::LogWarning("[Menu] No VIP offer without the boot scene");
               },
               Anchor::TopLeft(), Art("MenuPill"));
    if (DATA* data = DATA::instance.get(); data && data->savedata.purchase) vipButton->gameObject()->SetActive(false);

    // Title and best score.
    MakeImage(canvas, "Title", {0, -250}, {500, 156}, engine::Color::white(), Art("MenuTitle"), Anchor::Top())
        ->setRaycastTarget(false);
    ui::Image* best = MakeImage(canvas, "BestScore", {0, -350}, {200, 50}, engine::Color::white(), Art("MenuPill"),
                                Anchor::Top());
    best->setRaycastTarget(false);
    MakeText(&best->transform(), "Label", "BEST", 22, {-42, 0}, {80, 40}, palette::kButtonWarm,
             render::TextAnchor::MiddleRight)->setBold(true);
    cm->txtScore = MakeText(&best->transform(), "ScoreText", "0", 28, {50, 0}, {90, 44}, palette::kText,
                            render::TextAnchor::MiddleLeft);
    cm->txtScore->setBold(true);

    // Where the player's penguin (one of the lobby screens' pieces) stands, above the backdrop.
    Transform* penguinSpot = &MakeRect(canvas, "PenguinSpot", {0, kPenguinFeetY}, {10, 10})->transform();

    // Play, and the round buttons of the other screens.
    MakeButton(canvas, "PlayButton", "PLAY", {0, 282}, {360, 116}, palette::kButtonWarm, call(&CanvasManager::Play),
               Anchor::Bottom(), Art("Button"));
    const engine::Color roundTint{0.85f, 0.93f, 1, 1};
    MakeRoundButton(canvas, "ShopButton", "MenuIconShop", "Penguins", {-195, 152}, roundTint, call(&CanvasManager::Shop));
    MakeRoundButton(canvas, "ClothesButton", "MenuIconWardrobe", "Wardrobe", {-65, 152}, roundTint,
                    call(&CanvasManager::Clothes));
    // The wheel's panel lives on its own canvas over this one; it binds the button itself.
    ui::Button* wheel = MakeRoundButton(canvas, "FortuneWheelButton", "MenuIconWheel", "Wheel", {65, 152},
                                        roundTint, {});
    BuildWheelPanel(wheel);
    // The free-spin bubble the wheel shows once a day.
    GameObject* notif = MakeImage(&wheel->transform(), "Notif", {36, 36}, {30, 30}, {0.95f, 0.2f, 0.2f, 1})->gameObject();
    notif->SetActive(false);
    MakeRoundButton(canvas, "LeaderboardButton", "MenuIconTrophy", "Top Scores", {195, 152}, roundTint,
                    call(&CanvasManager::Leaderboard));

    // Bottom strip: game services and about.
    auto small = [&](const std::string& name, const std::string& icon, const std::string& label, float x,
                     std::function<void()> fn) {
        ui::Button* b = MakeButton(canvas, name, "", {x, 38}, {120, 52}, {0.10f, 0.24f, 0.45f, 0.85f}, std::move(fn),
                                   Anchor::Bottom(), Art("MenuPill"));
        MakeImage(&b->transform(), "Icon", {-38, 0}, {34, 34}, engine::Color::white(), Art(icon))->setRaycastTarget(false);
        MakeText(&b->transform(), "Label", label, 18, {14, 0}, {80, 40}, palette::kText)->setBold(true);
    };
    small("CloudSaveButton", "MenuIconCloud", "Saves", -130, call(&CanvasManager::trySave));
    small("SignInButton", "MenuIconSignIn", "Sign in", 0, call(&CanvasManager::ManualLogin));
    Notice* notice = MakeNotice();
    engine::Ref<Notice> noticeRef(notice);
    small("AboutButton", "MenuIconInfo", "About", 130, [noticeRef] {
        if (noticeRef) noticeRef->Show("Notice!", kAboutText, false, "");
    });

    PlayPanels play = BuildPlayPanel(canvas, menu);
    cm->panel = play.panel;
    cm->controlPanel = play.controlPanel;
    cm->modePanel = play.modePanel;

    // The online screens draw over the menu. Their solo penguin stands on the floe, and their
    // online button with its time text joins the play panel's choices.
    LobbyScreens lobby = BuildLobbyScreens(*canvasObject);
    if (GameObject* penguin = lobby.singlePlayerPenguin.get()) Place(penguin, penguinSpot, {0, 0});
    Transform* control = &play.controlPanel->transform();
    if (ui::Button* online = lobby.openLobbyButton.get()) {
        Place(online->gameObject(), control, {0, -95});
        if (auto* face = online->gameObject()->GetComponent<ui::Image>()) face->setSprite(Art("Button"));
        ui::RectTransform::Of(online->gameObject())->setSizeDelta({340, 84});
    }
    if (Transform* time = canvas->Find("TextTimeRemaining")) Place(time->gameObject(), control, {0, -150});

    // Panels opened from over the lobby screens (the host's adventure choice) come after them.
    BuildAdventurePanels(canvas, cm);
    BuildNamePanel(canvas, names);
    MakeSfx();
}

}  // namespace

void RegisterMenu(engine::Engine& engine) {
    assets::RegisterMenuArt(engine.resources());
    engine.RegisterScene("Menu", BuildMenu);
}

}  // namespace scenes
