/*
 * Runs the menu: button handlers record the game and player type in GameMode, mark the run as
 * started in GameControl and load a scene by name if the build has it. Start puts the mode, flags
 * and balances into a known state, and Update refreshes the score and fish texts once a second.
 * Most panels are shown and hidden through their canvas group, which carries both the fade and the
 * input switch. ChooseModeGame reads the player type back to pick a scene, so that type has to be
 * set before it runs.
 */
#include "frontend/CanvasManager.h"

#include <cmath>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "coop/PenguinStatusManager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"
#include "services/PlayGamesManager.h"

engine::Instance<CanvasManager> CanvasManager::instance;

namespace {

using GT = GameMode::GameType;
using PT = GameMode::PlayerType;

// May return null after logging. The setters then skip their write and ChooseModeGame falls back
// to a single player, so the menu keeps working.
GameMode* Mode() {
    GameMode* mode = GameMode::gameMode();
    if (!mode) engine::LogError("CanvasManager: no GameMode holder; the mode is not recorded");
    return mode;
}

void SetGameType(GT type) {
    if (GameMode* mode = Mode()) mode->gameType = type;
}

void SetPlayerType(PT type) {
    if (GameMode* mode = Mode()) mode->playerType = type;
}

ui::CanvasGroup* GroupOf(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<ui::CanvasGroup>() : nullptr;
}

// The tick calls this every second with values that seldom change, so an unchanged text is not set
// again.
void SetTextIfDifferent(ui::Text* t, const std::string& value) {
    if (t && t->text() != value) t->setText(value);
}

}  // namespace

void CanvasManager::Awake() { instance = this; }

void CanvasManager::Start() {
    // Every visit to the menu starts from the single-player endless run.
    SetGameType(GT::endless);
    SetPlayerType(PT::single);
    // Whatever way led back here (key X, a shop, the lobby), no run is under way in the menu.
    ClearStartFlags();
    InitUICurrency();
    if (DATA* data = DATA::instance.get()) {
        fish = data->GetFish();
        coin = data->GetGem();
    }
    // The texts the tick keeps start right rather than a second late.
    OneTime();
}

void CanvasManager::Update() {
    elapsed += engine::Time::deltaTime();
    if (elapsed >= 1) {
        // Keeping the remainder stops the ticks from drifting: 1.02 leaves 0.02 towards the next
        // one. A long frame that brings it to 3.4 gives one tick, not three, and leaves 0.4.
        elapsed = std::fmod(elapsed, 1.0f);
        OneTime();
    }
}

void CanvasManager::OneTime() {
    // The tick keeps the best score and the fish balance (the one txtGem shows) current: the two
    // fields it copies are filled here, so it never writes a stale 0 over the balance.
    score = prefs::PlayerPrefs::GetInt("bestScore", 0);
    if (DATA* data = DATA::instance.get()) gem = data->GetFish();
    SetTextIfDifferent(txtScore.get(), std::to_string(score));
    SetTextIfDifferent(txtGem.get(), std::to_string(gem));
}

// The tick does not touch txtCoin, so a gem balance that changes while the menu is open needs
// another call of this method to show.
void CanvasManager::InitUICurrency() {
    DATA* data = DATA::instance.get();
    if (!data) {
        engine::LogError("CanvasManager: no save record to show the balances from");
        return;
    }
    if (txtCoin) {
        txtCoin->setText(std::to_string(data->GetGem()));
        txtCoin->gameObject()->SetActive(true);
    }
    if (txtGem) {
        txtGem->setText(std::to_string(data->GetFish()));
        txtGem->gameObject()->SetActive(true);
    }
}

void CanvasManager::Tap() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(kTapClip);
}

void CanvasManager::StartFlags() {
    if (GameControl* gc = GameControl::inst.get()) {
        gc->isPlaying = true;
        gc->isGameOver = false;
    } else {
        engine::LogError("CanvasManager: no GameControl in the menu scene to mark the run started");
    }
    // This flag is static, so it is set even when the scene has no GameControl object.
    GameControl::replaying = true;
}

void CanvasManager::ClearStartFlags() {
    if (GameControl* gc = GameControl::inst.get()) {
        gc->isPlaying = false;
        gc->isGameOver = false;
    }
    GameControl::replaying = false;
}

void CanvasManager::LoadByName(const std::string& scene) {
    // The mode and start flags may already be set by the time the scene name is tested here.
    if (!engine::Engine::Current().HasScene(scene)) {
        // Screens still to come keep their buttons; until then a tap only says so.
        engine::LogWarning("[Menu] The screen \"" + scene + "\" is not part of this build yet; staying in the menu");
        return;
    }
    engine::SceneManager::LoadScene(scene);
}

void CanvasManager::Shop() {
    Tap();
    LoadByName("Shop");
}

void CanvasManager::Clothes() {
    Tap();
    LoadByName("Clothes");
}

void CanvasManager::Play() {
    Tap();
    if (!panel) return;
    // This has to be read before SetActive, after which the panel would always count as shown and
    // the fade would not start from 0.
    bool wasHidden = !panel->activeSelf();
    panel->SetActive(true);
    if (ui::CanvasGroup* g = GroupOf(panel)) {
        tween::Kill(g);
        // A second tap on an open panel keeps its current alpha and fades on from there, say from
        // 0.6, instead of blinking back to nothing.
        if (wasHidden) g->setAlpha(0);
        ui::DOFade(g, 1, kFadeSeconds);
        g->setBlocksRaycasts(true);
        g->setInteractable(true);
    }
}

void CanvasManager::Back() {
    Tap();
    // The panel goes at once, without a fade. Its alpha can stay as it is, because Play sets it to
    // 0 when it finds the panel hidden.
    if (panel) panel->SetActive(false);
    ClearStartFlags();
}

void CanvasManager::CloseModeGame() {
    Tap();
    ClearStartFlags();
    if (modePanel) modePanel->SetActive(false);
    if (controlPanel) controlPanel->SetActive(true);
}

// The flags go up before a mode is picked because ChooseModeGame does not set them itself. That is
// why CloseModeGame and Back have to take them down again.
void CanvasManager::OpenModeGame(const std::string& what) {
    Tap();
    if (what == "single") SetPlayerType(PT::single);
    else if (what == "local") SetPlayerType(PT::local);
    StartFlags();
    if (controlPanel) controlPanel->SetActive(false);
    if (modePanel) modePanel->SetActive(true);
}

void CanvasManager::ShowOrHideCanvas(bool isShow, ui::CanvasGroup* cv) {
    Tap();
    if (!cv) {
        engine::LogError("CanvasManager.ShowOrHideCanvas: no canvas group");
        return;
    }
    // A fade still running would undo this one.
    tween::Kill(cv);
    ui::DOFade(cv, isShow ? 1.0f : 0.0f, kFadeSeconds);
    // Input switches immediately rather than when the fade ends, so a panel on its way out takes
    // no more taps.
    cv->setBlocksRaycasts(isShow);
    cv->setInteractable(isShow);
}

void CanvasManager::ShowHideAdventureMode(bool isShow) {
    ShowOrHideCanvas(isShow, GroupOf(modeAdventure));
    if (!lavaBtn) return;
    DATA* data = DATA::instance.get();
    // Strictly above 11, so level 11 stays locked and level 12 opens. Without a save record it
    // stays locked too.
    bool open = data && data->GetLevel() > kLavaUnlockAbove;
    engine::Transform* lock = lavaBtn->transform().Find("Lock");
    if (lock) lock->gameObject()->SetActive(!open);
    // This method runs on both showing and hiding, so without the removal the handlers would pile
    // up and one tap would act several times.
    lavaBtn->onClick.RemoveAllListeners();
    // The handler holds a Ref and tests it, rather than a bare this, since the button may be
    // tapped after this controller is gone.
    engine::Ref<CanvasManager> self(this);
    if (open) {
        lavaBtn->onClick.AddListener([self] {
            if (self) self->ShowHideModeLava(true);
        });
    } else {
        lavaBtn->onClick.AddListener([] {
            if (Notice* n = Notice::Instance.get()) n->Show("Notice!", kLavaLockedText, false, "");
            else engine::LogError("CanvasManager: no notice box to say the lava adventure is locked");
        });
    }
}

// The tap sound comes from ShowOrHideCanvas, as does the error logged when the panel has no canvas
// group.
void CanvasManager::ShowHideModeForest(bool isShow) { ShowOrHideCanvas(isShow, GroupOf(modeForestPanel)); }

void CanvasManager::ShowHideModeLava(bool isSHow) { ShowOrHideCanvas(isSHow, GroupOf(modeLavaPanel)); }

void CanvasManager::SelectLevelAdventure(const std::string& scene) {
    // The scene is checked here because this route loads through PenguinStatusManager and bypasses
    // LoadByName.
    if (!engine::Engine::Current().HasScene(scene)) {
        engine::LogWarning("[Menu] The adventure level \"" + scene + "\" is not part of this build yet; staying in the menu");
        return;
    }
    PenguinStatusManager* status = PenguinStatusManager::Instance.get();
    if (!status) {
        engine::LogError("CanvasManager: no PenguinStatusManager to start the adventure level " + scene);
        return;
    }
    status->LoadAdventureScene(scene);
}

// The same text can lead to different scenes: "endless" loads "Endless" for a single or local
// player but "Multiplayer" for a multiplayer one. "versus" ignores the player type, and an unknown
// text only plays the tap.
void CanvasManager::ChooseModeGame(const std::string& what) {
    Tap();
    GameMode* mode = Mode();
    PT player = mode ? mode->playerType : PT::single;
    if (what == "endless") {
        SetGameType(GT::endless);
        if (player == PT::single || player == PT::local) LoadByName("Endless");
        else if (player == PT::multiplayer) LoadByName("Multiplayer");
    } else if (what == "adventure") {
        SetGameType(GT::adventure);
        LoadByName(player == PT::multiplayer ? "MultiplayerAdventure" : "Adventure");
    } else if (what == "versus") {
        SetGameType(GT::versus);
        LoadByName("Versus");
    }
}

void CanvasManager::EndlessSinglePlayer() {
    Tap();
    SetGameType(GT::endless);
    SetPlayerType(PT::single);
    StartFlags();
    LoadByName("Endless");
}

void CanvasManager::Adventure() {
    Tap();
    // The level-select route keeps the endless type (the levels set their own).
    SetGameType(GT::endless);
    SetPlayerType(PT::single);
    StartFlags();
    LoadByName("Adventure");
}

void CanvasManager::EndlessTwoPlayer() {
    Tap();
    SetGameType(GT::endless);
    SetPlayerType(PT::local);
    StartFlags();
    LoadByName("Endless");
}

// Loads nothing itself; the multiplayer type recorded here is what ChooseModeGame later uses to
// pick the online scenes.
void CanvasManager::MultiPlayer() {
    Tap();
    SetGameType(GT::endless);
    SetPlayerType(PT::multiplayer);
    StartFlags();
}

// The game and player type keep whatever values they had before.
void CanvasManager::Windy() {
    Tap();
    StartFlags();
    LoadByName("Windy");
}

void CanvasManager::Leaderboard() {
    Tap();
    PlayGamesManager* pg = PlayGamesManager::Instance.get();
    if (!pg) {
        engine::LogError("CanvasManager: no game services to show the leaderboard");
        return;
    }
    // The best score is read from storage, not from the score field, which can be up to a tick
    // old. It is submitted before the board is opened.
    int best = prefs::PlayerPrefs::GetInt("bestScore", 0);
    pg->LB_UpdateHighscore(pg->leaderboardHighScore, static_cast<float>(best));
    pg->LB_ViewOne(pg->leaderboardHighScore);
}

void CanvasManager::trySave() {
    if (PlayGamesManager* pg = PlayGamesManager::Instance.get()) pg->ShowSelectUI();
    else engine::LogError("CanvasManager: no game services to open the saved games");
}

void CanvasManager::ManualLogin() {
    if (PlayGamesManager* pg = PlayGamesManager::Instance.get()) pg->ManualSignin(true);
    else engine::LogError("CanvasManager: no game services to sign in to");
}

// Changes neither the mode nor the start flags, so the lobby opens with what earlier buttons set.
void CanvasManager::GoToLobby() { LoadByName("Lobby"); }
