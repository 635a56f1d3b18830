/*
 * On an Escape press, loads the scene in tipe when in the shop; elsewhere it quits unless a
 * GameControl is playing or game over.
 */
#include "core/GoMain.h"

#include "core/GameControl.h"
#include "platform/input/input.h"

void GoMain::Update() {
    if (!input::Input::GetKeyDown(input::KeyCode::Escape)) return;
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active && active->name() == "Shop") {
        engine::SceneManager::LoadScene(tipe);
        return;
    }
    GameControl* gc = GameControl::inst.get();
    if (!gc || (!gc->isPlaying && !gc->isGameOver)) engine::Application::Quit();
}
