/*
 * Shows the stored best score on waking, then watches for taps. A tap on one of the two buttons
 * plays the sound and starts two coroutines side by side, one for the button's animation and one
 * for the action that follows.
 */
#include "world/MenuManager.h"

#include "platform/prefs/player_prefs.h"
#include "platform/render/text_mesh.h"
#include "world/GameController.h"
#include "world/GameoverManager.h"

void MenuManager::Awake() {
    if (render::TextMesh* t = bestScore.get()) t->setText(std::to_string(prefs::PlayerPrefs::GetInt("bestScore")));
}

void MenuManager::Update() {
    if (!canTap) return;
    std::string hit = TemplateTapHit();
    if (hit.empty()) return;
    // Recorded for whatever object was hit, before the test that lets only the two buttons
    // through.
    hitInfo = hit;
    if (hit != "btnPlay" && hit != "btnExit") return;
    playSfx(tapSfx);
    StartCoroutine(animateButton(engine::GameObject::Find(hit)));
    // The one-second wait leaves time for the sound and the animation; it runs on its own and does
    // not depend on the animation ending.
    StartCoroutine(After(1, hit == "btnExit"));
}

engine::Routine MenuManager::After(float seconds, bool quit) {
    co_await engine::WaitForSeconds(seconds);
    if (quit) engine::Application::Quit();
    else engine::SceneManager::LoadScene("Game");
}

void MenuManager::playSfx(const std::shared_ptr<audio::AudioClip>& _clip) { TemplatePlaySfx(gameObject(), _clip); }

engine::Routine MenuManager::animateButton(engine::Ref<engine::GameObject> _btn) {
    return TemplateAnimateButton(std::move(_btn), buttonAnimationSpeed, canTap, engine::Ref<engine::Component>(this));
}
