/*
 * Sets up the full-screen layout at start, then handles pausing, resuming and the request to
 * leave. Pause and Resume pass the run's state on through GameControl's isPlaying, which
 * ControlPointer also reads. BackToMenu changes nothing in the run itself; it opens the notice box
 * and hands it the "backMenu" action.
 */
#include "world/ControlManager.h"

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
void Click() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(10);
}
void Hide(const engine::Ref<engine::GameObject>& go) {
    if (go) go->SetActive(false);
}
}  // namespace

void ControlManager::Start() {
    mainCamera = render::Camera::main();
    GameMode* mode = GameMode::gameMode();
    // Without a GameMode the run is laid out as single; for a type other than the two tested
    // below, Start leaves the scene's layout as it is.
    GameMode::PlayerType type = mode ? mode->playerType : GameMode::PlayerType::single;
    if (type != GameMode::PlayerType::single && type != GameMode::PlayerType::multiplayer) return;
    for (auto* go : {&bt1p, &bt2p, &canvasInGame, &cam2p, &separator}) Hide(*go);
    if (engine::GameObject* top = mainCanvas.get()) {
        ui::RectTransform* rt = ui::RectTransform::Of(top);
        // Both anchors lie on the parent's top edge, so the panel stretches with its width and
        // -400 places it below that edge.
        rt->setAnchors({0, 1}, {1, 1});
        rt->setAnchoredPosition({0.5f, -400});
    }
    if (render::Camera* cam = mainCamera.get()) {
        cam->setRect({0, 0, 1, 1});
        cam->setOrthographicSize(kSingleCameraSize);
    }
}

void ControlManager::Pause() {
    Click();
    if (GameControl* gc = GameControl::inst.get()) gc->isPlaying = false;
    if (pauseMenu) pauseMenu->SetActive(true);
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    // isPlaying is already false and the panel is up by now; Adventure runs just skip the two
    // scores.
    if (s && s->name().find("Adventure") != std::string::npos) return;
    GameControl* gc = GameControl::inst.get();
    if (txtCurrentScore) txtCurrentScore->setText(std::to_string(gc ? gc->score : 0));
    if (txtBestScore) txtBestScore->setText(std::to_string(prefs::PlayerPrefs::GetInt("bestScore", 0)));
}

void ControlManager::Resume() {
    Click();
    // A run that ended while paused stays ended.
    if (GameControl* gc = GameControl::inst.get(); gc && !gc->isGameOver) gc->isPlaying = true;
    Hide(pauseMenu);
}

void ControlManager::BackToMenu() {
    Click();
    Notice* notice = Notice::Instance.get();
    if (!notice) {
        engine::LogWarning("ControlManager.BackToMenu: no notice box in this scene");
        return;
    }
    notice->Show("Notice", "Your score will not save, are you sure?", true, "backMenu");
}
