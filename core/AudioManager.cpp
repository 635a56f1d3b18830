/*
 * Keeps one mute state across scenes: the first copy to wake survives scene loads and reads the
 * stored value, while a later copy hands over its widgets and destroys itself. A press flips the
 * state, stores it and applies it to the volume, icon and label.
 */
#include "core/AudioManager.h"

#include "core/Sfx.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using prefs::PlayerPrefs;

engine::Instance<AudioManager> AudioManager::Instance;

namespace {
void EnsureMuteEntry() {
    // A missing entry is stored as 0, so a first run starts with sound on; a stored choice stays.
    if (!PlayerPrefs::HasKey(AudioManager::MuteKey)) {
        PlayerPrefs::SetInt(AudioManager::MuteKey, 0);
        PlayerPrefs::Save();
    }
}
}  // namespace

void AudioManager::Awake() {
    if (AudioManager* first = Instance.get(); first && first != this) {
        // The surviving switch would keep pointing at the last menu's destroyed button:
        // this scene's button, icon and label go to it before this copy leaves.
        first->BindSwitch(audioButton.get(), statusImage.get(), texts.get());
        engine::Destroy(gameObject());
        // Without this return the later copy would go on to take Instance from the first.
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    EnsureMuteEntry();
    isMuted = PlayerPrefs::GetInt(MuteKey) == 1;
    BindSwitch(audioButton.get(), statusImage.get(), texts.get());
}

void AudioManager::BindSwitch(ui::Button* button, ui::Image* image, ui::Text* label) {
    // Removed first, or rebinding the same button would leave two listeners, and one press would
    // toggle twice.
    if (audioButton && listener_ >= 0) audioButton->onClick.RemoveListener(listener_);
    listener_ = -1;
    audioButton = button;
    statusImage = image;
    texts = label;
    if (button) {
        engine::Ref<AudioManager> self(this);
        listener_ = button->onClick.AddListener([self] {
            if (self) self->ToggleMute();
        });
    }
    Apply();
}

void AudioManager::ToggleMute() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(9);
    isMuted = !isMuted;
    PlayerPrefs::SetInt(MuteKey, isMuted ? 1 : 0);
    PlayerPrefs::Save();
    Apply();
}

void AudioManager::Apply() {
    audio::AudioListener::setVolume(isMuted ? 0.f : 1.f);
    if (statusImage) statusImage->setSprite(isMuted ? SoundOff : soundOn);
    if (texts) texts->setText(isMuted ? "Muted" : "Active");
}

void CheckAudio::Awake() {
    EnsureMuteEntry();
    audio::AudioListener::setVolume(PlayerPrefs::GetInt(AudioManager::MuteKey) == 1 ? 0.f : 1.f);
}
