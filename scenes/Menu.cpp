// "Menu": the player's name and balances (the full menu screen replaces this placeholder).
#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/SceneSetting.h"
#include "core/GameMode.h"
#include "core/GoMain.h"
#include "core/Notice.h"
#include "scenes/common.h"
#include "platform/ui/text.h"
#include "scenes/register.h"
#include "scenes/ui_kit.h"

namespace scenes {

using engine::GameObject;

namespace {

// Keeps the name and balance texts in step with the save record.
class MenuBalances : public engine::Component {
public:
    engine::Ref<ui::Text> name, fish, gem;
    void Update() override {
        DATA* data = DATA::instance.get();
        if (!data) return;
        if (name) name->setText(data->GetPlayerName());
        if (fish) fish->setText("Fish: " + std::to_string(data->GetFish()));
        if (gem) gem->setText("Gems: " + std::to_string(data->GetGem()));
    }
};

void BuildMenu() {
    MakeCamera(palette::kSky);
    MakeEventSystem();
    GameObject* holder = GameObject::Create("GameMode");
    auto* mode = holder->AddComponent<GameMode>();
    mode->gameType = GameMode::GameType::endless;
    mode->playerType = GameMode::PlayerType::single;
    GameObject::Create("GoMain")->AddComponent<GoMain>()->tipe = "Menu";
    // In the menu the run controller only logs the menu view.
    GameObject::Create("GameControl")->AddComponent<GameControl>();

    GameObject* canvas = MakeCanvas("Canvas", 0);
    ui::Text* title = MakeText(&canvas->transform(), "Title", "Snowvault!", 72, {0, -150}, {520, 100},
                               palette::kDarkText, render::TextAnchor::MiddleCenter, Anchor::Top());
    title->setBold(true);
    auto* balances = canvas->AddComponent<MenuBalances>();
    balances->name = MakeText(&canvas->transform(), "PlayerName", "", 36, {0, 80}, {500, 60}, palette::kDarkText);
    balances->fish = MakeText(&canvas->transform(), "FishText", "", 32, {0, 0}, {500, 50}, palette::kDarkText);
    balances->gem = MakeText(&canvas->transform(), "GemText", "", 32, {0, -50}, {500, 50}, palette::kDarkText);
    balances->Update();

    MakeSfx();
    Notice* notice = MakeNotice();
    MakeMuteSwitch(&canvas->transform(), {-95, -50});
    engine::Ref<Notice> noticeRef(notice);
    // Until the full menu lands: the endless run for one player and for two on one device.
    engine::Ref<GameMode> modeRef(mode);
    auto playEndless = [modeRef](GameMode::PlayerType type) {
        if (modeRef) {
            modeRef->gameType = GameMode::GameType::endless;
            modeRef->playerType = type;
        }
        GameControl::replaying = true;
        if (SceneSetting* setting = SceneSetting::sceneSetting.get()) setting->LoadSceneHalus("Endless");
        else engine::SceneManager::LoadScene("Endless");
    };
    MakeButton(&canvas->transform(), "EndlessButton", "Play", {0, 430}, {300, 90}, palette::kButtonWarm,
               [playEndless] { playEndless(GameMode::PlayerType::single); }, Anchor::Bottom());
    MakeButton(&canvas->transform(), "TwoPlayerButton", "Two Players", {0, 320}, {300, 80}, palette::kButton,
               [playEndless] { playEndless(GameMode::PlayerType::local); }, Anchor::Bottom());
    MakeButton(&canvas->transform(), "AboutButton", "About", {0, 180}, {220, 70}, palette::kButtonWarm, [noticeRef] {
        if (noticeRef)
            noticeRef->Show("Notice!", "Two penguins, one rope. Hold to charge a jump, let go to leap from floe to floe.", false, "");
    }, Anchor::Bottom());
    MakeButton(&canvas->transform(), "PenguinTestButton", "Penguins", {0, 90}, {220, 70}, palette::kButton,
               [] { engine::SceneManager::LoadScene("PenguinTest"); }, Anchor::Bottom());
}

}  // namespace

void RegisterMenu(engine::Engine& engine) { engine.RegisterScene("Menu", BuildMenu); }

}  // namespace scenes
