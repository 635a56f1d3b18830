/*
 * Handles taps on the game-over screen: TapCheck turns the name of the hit object into a sound, a
 * button animation and, for retry or menu, a save and a delayed scene load. canTap ties these
 * together, since the animation holds it false and LateUpdate skips the tap check meanwhile. The
 * two free functions take what they need as arguments and keep no state of their own.
 */
#include "world/GameoverManager.h"

#include "platform/audio/audio_source.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/text_mesh.h"
#include "world/GameController.h"

void TemplatePlaySfx(engine::GameObject* go, const std::shared_ptr<audio::AudioClip>& clip) {
    auto* source = go->GetComponent<audio::AudioSource>();
    if (!source) return;
    source->setClip(clip);
    if (!source->isPlaying()) source->Play();
}

engine::Routine TemplateAnimateButton(engine::Ref<engine::GameObject> btn, float speed, bool& canTap,
                                      engine::Ref<engine::Component> owner) {
    canTap = false;
    if (!btn) {
        canTap = true;
        co_return;
    }
    engine::Vector3 from = btn->transform().localScale();
    // y is left alone: from a scale of (1, 1, 1) the press peaks at (1.1, 1, 1.1). At speed 9 each
    // half lasts about 0.11 s.
    engine::Vector3 to{from.x * 1.1f, from.y, from.z * 1.1f};
    for (int half = 0; half < 2; ++half) {
        engine::Vector3 a = half == 0 ? from : to, b = half == 0 ? to : from;
        float t = 0;
        while (t < 1) {
            t += engine::Time::deltaTime() * speed;
            if (!btn) co_return;
            float k = TemplateSmoothStep(t);
            btn->transform().setLocalScale({a.x + (b.x - a.x) * k, a.y, a.z + (b.z - a.z) * k});
            co_await engine::NextFrame();
        }
    }
    // canTap refers to a field of the owner, so it may be written here only while the owner still
    // exists.
    if (owner) canTap = true;
}

void GameoverManager::Awake() { canTap = true; }

void GameoverManager::LateUpdate() {
    int score = GameController::score.get(), best = GameController::bestScore.get();
    if (render::TextMesh* t = scoreText.get()) t->setText(std::to_string(score));
    if (render::TextMesh* t = bestScoreText.get()) t->setText(std::to_string(score > best ? score : best));
    if (canTap) TapCheck();
}

void GameoverManager::TapCheck() {
    std::string hit = TemplateTapHit();
    if (hit.empty()) return;
    hitInfo = hit;
    engine::LogInfo(hit);
    engine::GameObject* btn = engine::GameObject::Find(hit);
    if (hit == "retryButton" || hit == "menuButton") {
        playSfx(menuTap);
        // Saved before the load is scheduled, because GameController reads bestScore and
        // availableGem in its Awake when a round begins.
        saveScore();
        StartCoroutine(animateButton(btn));
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        // The waits of 0.4 s and 0.5 s outlast the press, about 0.22 s at the default speed, so it
        // can finish before the scene changes.
        if (hit == "retryButton") StartCoroutine(After(0.4f, active ? active->name() : ""));
        else StartCoroutine(After(0.5f, "Menu"));
    } else if (hit == "likeButton" || hit == "highscoreButton") {
        playSfx(menuTap);
        StartCoroutine(animateButton(btn));
    }
}

engine::Routine GameoverManager::After(float seconds, std::string scene) {
    co_await engine::WaitForSeconds(seconds);
    // An empty name, which retry passes when there is no active scene, loads nothing.
    if (!scene.empty()) engine::SceneManager::LoadScene(scene);
}

void GameoverManager::saveScore() {
    int score = GameController::score.get();
    prefs::PlayerPrefs::SetInt("lastScore", score);
    if (score > prefs::PlayerPrefs::GetInt("bestScore")) prefs::PlayerPrefs::SetInt("bestScore", score);
    int gems = GameController::collectedGem.get();
    // Gems go to the enciphered store, the one the loop's controller reads them back from.
    if (gems > 0) {
        // Adds to the stored total: 5 stored and 3 collected leave 8.
        prefs::SecurePrefs::SetInt("availableGem", prefs::SecurePrefs::GetInt("availableGem") + gems);
        prefs::SecurePrefs::Save();
    }
    prefs::PlayerPrefs::Save();
}

void GameoverManager::playSfx(const std::shared_ptr<audio::AudioClip>& _sfx) { TemplatePlaySfx(gameObject(), _sfx); }

engine::Routine GameoverManager::animateButton(engine::Ref<engine::GameObject> _btn) {
    return TemplateAnimateButton(std::move(_btn), buttonAnimationSpeed, canTap, engine::Ref<engine::Component>(this));
}
