// The menu scene's controller: shows the balances, opens the other screens (penguin shop,
// wardrobe, lobby), lets the player pick a mode and loads its run scene, keeps the lava
// adventure locked until the forest levels are done, and reaches the game services
// (leaderboard, saved-game picker, manual sign-in). Buttons are bound to these operations by
// the scene. "Tap" is sound-effect clip 9; "start flags" marks the next run as started.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/engine.h"

namespace ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace ui

class CanvasManager : public engine::Component {
public:
    // The latest menu controller (null once its scene is gone).
    static engine::Instance<CanvasManager> instance;

    // The lava adventure opens when the highest forest level is above this (from level 12 on).
    static constexpr int kLavaUnlockAbove = 11;
    // Seconds of a panel fade.
    static constexpr float kFadeSeconds = 0.2f;
    // Sound-effect clip of a tap.
    static constexpr int kTapClip = 9;
    static constexpr const char* kLavaLockedText = "Complete Forest Level 12 to unlock this mode.";

    engine::Ref<engine::GameObject> panel;         // the play panel opened by Play
    engine::Ref<ui::Text> txtGem;                   // shows the fish balance
    engine::Ref<ui::Text> txtCoin;                  // shows the gem balance
    engine::Ref<ui::Text> txtScore;                 // refreshed by the one-second tick
    int32_t score = 0;                              // copied into txtScore by the tick
    int32_t gem = 0;                                // copied into txtGem by the tick
    int32_t coin = 0;                               // gem balance taken on the first frame
    int32_t fish = 0;                               // fish balance taken on the first frame
    engine::Ref<engine::GameObject> controlPanel;   // hidden by OpenModeGame
    engine::Ref<engine::GameObject> modePanel;      // shown by OpenModeGame
    engine::Ref<engine::GameObject> modeAdventure;  // the adventure panel (has a canvas group)
    engine::Ref<engine::GameObject> modeForestPanel;  // forest levels (has a canvas group)
    engine::Ref<engine::GameObject> modeLavaPanel;    // lava levels (has a canvas group)
    engine::Ref<ui::Button> forestBtn;
    engine::Ref<ui::Button> lavaBtn;                // opens the lava panel; child "Lock"
    float elapsed = 0;                              // s towards the next one-second tick

    void Awake() override;
    void Start() override;
    void Update() override;

    // txtCoin shows the gem balance, txtGem the fish balance; both made visible.
    void InitUICurrency();
    void Shop();
    void Clothes();
    // Shows the play panel and fades it in.
    void Play();
    // Hides the play panel; the menu is as it first opened (no run marked started).
    void Back();
    // Leaves the mode choice for who plays, taking back the start flags OpenModeGame set.
    void CloseModeGame();
    // "single" / "local" set the player type (other texts leave it); start flags; the mode
    // panel replaces the control panel.
    void OpenModeGame(const std::string& what);
    // Fades `cv` in (input on) or out (input off).
    void ShowOrHideCanvas(bool isShow, ui::CanvasGroup* cv);
    // The adventure panel; also decides the lava button's lock by the forest level.
    void ShowHideAdventureMode(bool isShow);
    void ShowHideModeForest(bool isShow);
    void ShowHideModeLava(bool isSHow);
    // Starts an adventure level through the lobby's readiness manager (offline or online).
    void SelectLevelAdventure(const std::string& scene);
    // "endless", "adventure" or "versus": sets the game type and loads by the player type.
    void ChooseModeGame(const std::string& what);
    void EndlessSinglePlayer();
    void Adventure();
    void EndlessTwoPlayer();
    void MultiPlayer();
    void Windy();
    void Leaderboard();
    void trySave();
    void ManualLogin();
    void GoToLobby();

private:
    void Tap();
    void StartFlags();
    // The menu holds no run: nothing playing, nothing over, the next run not started yet, so
    // the back key quits.
    void ClearStartFlags();
    void LoadByName(const std::string& scene);
    void OneTime();
};

// An empty marker component of the menu scene.
class CleanUpMainMenu : public engine::Component {
public:
    void Awake() override {}
};
