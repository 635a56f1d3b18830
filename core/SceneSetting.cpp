/*
 * Runs the boot sequence, then stays alive to move between scenes. Awake publishes the single copy
 * and listens for scene loads; Start resets the ad counters, moves the old currency keys and plays
 * the logo, which ends in LoadSceneHalus. That method fades the screen in, starts the load and
 * hands over to WaitForLoad, which fades it out again. A reconnect reloads the boot scene and uses
 * reconnecting_ to tell the listener to go on to the menu.
 */
#include "core/SceneSetting.h"

#include "core/DATA.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "platform/tween/sequence.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/tweens.h"

using prefs::PlayerPrefs;
using prefs::SecurePrefs;

engine::Instance<SceneSetting> SceneSetting::sceneSetting;

void SceneSetting::Awake() {
    engine::Application::setTargetFrameRate(60);
    // The count includes this object, so more than one means another copy exists. Returning here
    // leaves the published copy in place and registers no listener.
    if (engine::FindObjectsOfType<SceneSetting>().size() > 1) {
        engine::Destroy(gameObject());
        return;
    }
    published_ = true;
    sceneSetting = this;
    engine::DontDestroyOnLoad(gameObject());
    // A reload of the boot scene (reconnectLoader) leads back into the menu: the copy that
    // would run the logo again destroys itself, so this one carries on from the loaded boot scene.
    sceneLoadedListener_ = engine::Engine::Current().AddSceneLoadedListener([this](engine::Scene& s, engine::LoadSceneMode) {
        if (reconnecting_ && s.name() == "_FirstScene") {
            // Cleared before the menu load, so a later ordinary load of the boot scene does not
            // trigger it again.
            reconnecting_ = false;
            LoadSceneHalus("Menu");
        }
    });
}

void SceneSetting::OnDestroy() {
    // The listener captures this and must not outlive it. A copy that left Awake early still holds
    // 0 and has nothing to remove.
    if (sceneLoadedListener_) engine::Engine::Current().RemoveSceneLoadedListener(sceneLoadedListener_);
}

void SceneSetting::Start() {
    ResetAdsCount();
    MigrateSprefs();
    GoToLoader(2);
}

void SceneSetting::ResetAdsCount() {
    PlayerPrefs::SetFloat("TimeAds", 0);
    PlayerPrefs::SetInt("adsCounter", 0);
}

void SceneSetting::MigrateSprefs() {
    if (SecurePrefs::GetBool("DataMigrated")) return;
    for (const char* key : {"availableCash", "availableGem"}) {
        if (PlayerPrefs::HasKey(key)) {
            // The value is copied before its old key is deleted. A key that was never set is
            // skipped, so no zero is written for it.
            SecurePrefs::SetInt(key, PlayerPrefs::GetInt(key));
            PlayerPrefs::DeleteKey(key);
        }
    }
    // Set even when neither key was found, so later starts return at the top.
    SecurePrefs::SetBool("DataMigrated", true);
    SecurePrefs::Save();
    PlayerPrefs::Save();
}

void SceneSetting::GoToLoader(float sec) {
    engine::GameObject* logoObject = logo.get();
    ui::Image* image = logoObject ? logoObject->GetComponent<ui::Image>() : nullptr;
    if (!image) {
        engine::LogError("SceneSetting: the logo has no image; going straight to the menu");
        LoadSceneHalus("Menu");
        return;
    }
    engine::Transform& t = logoObject->transform();
    // The callbacks hold these handles and test them when they fire, since the objects may be gone
    // by then.
    engine::Ref<engine::GameObject> soundRef = sound, textRef = text, logoRef = logo;
    tween::Tween fill = ui::DOFillAmount(image, 1, sec * 0.75f)
                            .OnStart([soundRef] {
                                if (soundRef)
                                    if (auto* src = soundRef->GetComponent<audio::AudioSource>()) src->Play();
                            })
                            .OnComplete([textRef] {
                                if (textRef) textRef->SetActive(true);
                            });
    // With sec = 2 the steps take 0.1 s of waiting, 1.5 s of fill, 0.5 s of punch and 0.25 s of
    // shrinking, 2.35 s in all. The 0.15 s move is joined to the punch and adds nothing.
    tween::Sequence()
        .AppendInterval(0.1f)
        .Append(fill)
        .Append(tween::DOPunchScale(t, engine::Vector3{0.1f, 0.1f, 0.1f}, sec * 0.25f, 10, 1))
        .Join(tween::DOLocalMoveY(t, 30, 0.15f))
        .Append(tween::DOScale(t, 0.8f, 0.25f))
        .SetTarget(gameObject())
        .OnComplete([this, logoRef] {
            if (logoRef) engine::Destroy(logoRef.get());
            LoadSceneHalus("Menu");
        });
}

void SceneSetting::LoadSceneHalus(const std::string& sceneName) {
    ui::CanvasGroup* f = fader.get();
    // Without a fader the load is immediate and WaitForLoad is not used.
    if (!f) {
        engine::SceneManager::LoadScene(sceneName);
        return;
    }
    f->setAlpha(0);
    ui::DOFade(f, 1, 0.25f).OnComplete([this, sceneName] {
        auto op = engine::SceneManager::LoadSceneAsync(sceneName);
        // Clears running tweens before the scene changes. The closing fade is created later, in
        // WaitForLoad, so it is not among them.
        tween::KillAll(false);
        // This object survives the scene change, so the coroutine can go on after the old scene is
        // gone.
        StartCoroutine(WaitForLoad(op));
    });
}

engine::Routine SceneSetting::WaitForLoad(std::shared_ptr<engine::AsyncOperation> op) {
    while (!op->isDone) co_await engine::NextFrame();
    auto systems = engine::FindObjectsOfType<ui::EventSystem>();
    // A single event system is left alone; with more, the first one found is switched off.
    if (systems.size() > 1) systems.front()->gameObject()->SetActive(false);
    if (fader) ui::DOFade(fader.get(), 0, 0.5f);
}

void SceneSetting::ShowVIPOffer() {
    DATA* data = DATA::instance.get();
    // A missing DATA counts as not purchased, so the offer is still shown.
    if (data && data->savedata.purchase) return;
    engine::Ref<ui::CanvasGroup> group = vipOffer;
    if (!group) return;
    // The panel catches touches only once it is fully faded in; CloseVIPOffer likewise releases
    // them when its fade ends.
    ui::DOFade(group.get(), 1, 0.5f).OnComplete([group] {
        if (group) group->setBlocksRaycasts(true);
    });
}

void SceneSetting::CloseVIPOffer() {
    engine::Ref<ui::CanvasGroup> group = vipOffer;
    if (!group) return;
    ui::DOFade(group.get(), 0, 0.3f).OnComplete([group] {
        if (group) group->setBlocksRaycasts(false);
    });
}

void SceneSetting::reconnectLoader() { StartCoroutine(ReconnectAfter(1)); }

engine::Routine SceneSetting::ReconnectAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // Set after the wait, right before the load it belongs to, so the listener ignores boot scene
    // loads during the delay.
    reconnecting_ = true;
    engine::SceneManager::LoadScene("_FirstScene");
}

void SceneSetting::JustTo(const std::string& to) { StartCoroutine(JustToRoutine(to)); }

// Takes the name by value: the coroutine runs on after JustTo returns, when a reference could
// dangle.
engine::Routine SceneSetting::JustToRoutine(std::string to) {
    co_await engine::NextFrame();
    auto op = engine::SceneManager::LoadSceneAsync(to, engine::LoadSceneMode::Additive);
    while (!op->isDone) co_await engine::NextFrame();
    // A scene can become active only once it is loaded, hence the wait above. The additive load
    // keeps the previous scenes open.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(to));
}

void SceneSetting::ToAndFrom(const std::string& to, const std::string&) { LoadSceneHalus(to); }

void SceneSetting::SetFPSTarget() {
    // A missing key counts as off: 1 gives 60 frames, while 0 or no key gives 30. Until this is
    // called, the 60 set in Awake applies.
    bool sixty = PlayerPrefs::HasKey("fps_set") && PlayerPrefs::GetInt("fps_set") != 0;
    engine::Application::setTargetFrameRate(sixty ? 60 : 30);
}
