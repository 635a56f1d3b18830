#include "core/GameControl.h"

#include "core/SceneSetting.h"

engine::Instance<GameControl> GameControl::inst;
engine::PerEngine<bool> GameControl::replaying;

void GameControl::Awake() {
    inst = this;
    if (!SceneSetting::sceneSetting) {
        // Nothing of the run may start on services that were never booted.
        engine::LogInfo("Scene Setting belum diset, kembali ke awal");
        redirected_ = true;
        setEnabled(false);
        engine::SceneManager::LoadScene("_FirstScene");
    }
}

void GameControl::GameOver() {
    if (isGameOver) return;
    isPlaying = false;
    isGameOver = true;
}
