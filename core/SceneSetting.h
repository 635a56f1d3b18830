// The boot scene's process-wide object: frame rate, the plain ad counters, the legacy
// currency move, the logo sequence, the fading scene load and the VIP offer panel.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace ui {
class CanvasGroup;
class Image;
}  // namespace ui
namespace audio {
class AudioSource;
}

class SceneSetting : public engine::Component {
public:
    static engine::Instance<SceneSetting> sceneSetting;

    engine::Ref<engine::GameObject> logo;  // carries an image whose fill amount the sequence animates
    engine::Ref<engine::GameObject> text;  // shown when the logo is filled
    engine::Ref<engine::GameObject> sound; // holds the logo sound's audio source
    engine::Ref<ui::CanvasGroup> fader;
    engine::Ref<ui::CanvasGroup> vipOffer;

    // Its first frame must run before the save owner's: the import reads what the migration wrote.
    int ExecutionOrder() const override { return -100; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ResetAdsCount();
    void MigrateSprefs();
    // The logo sequence; ends with the fading load into "Menu".
    void GoToLoader(float sec);
    void LoadSceneHalus(const std::string& sceneName);
    void ShowVIPOffer();
    void CloseVIPOffer();
    void reconnectLoader();
    void JustTo(const std::string& to);
    void ToAndFrom(const std::string& to, const std::string& from);
    void SetFPSTarget();

private:
    engine::Routine WaitForLoad(std::shared_ptr<engine::AsyncOperation> op);
    engine::Routine ReconnectAfter(float seconds);
    engine::Routine JustToRoutine(std::string to);
    bool published_ = false;
    bool reconnecting_ = false;
    int sceneLoadedListener_ = 0;
};
