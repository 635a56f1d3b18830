/*
 * Plays sound effects by index through the AudioSource that Start finds on the same object;
 * without one PlayClip does nothing. Clips 8 and 9 vary in pitch, and clip 8 also raises a flag
 * that a coroutine lowers half a second later.
 */
#include "core/Sfx.h"

#include "platform/audio/audio_source.h"

engine::Instance<Sfx> Sfx::sfx;

void Sfx::Start() {
    sfx = this;
    aud = gameObject()->GetComponent<audio::AudioSource>();
}

void Sfx::PlayClip(int i) {
    audio::AudioSource* source = aud.get();
    if (!source) return;
    if (i < 0 || i >= static_cast<int>(clips.size()) || !clips[static_cast<size_t>(i)]) {
        engine::LogError("Sfx.PlayClip: no clip " + std::to_string(i));
        return;
    }
    const auto& clip = clips[static_cast<size_t>(i)];
    if (i == 8 || i == 9) {
        source->setPitch(0.9f + pitchRandom_.value() / 5.f);
        source->PlayOneShot(clip);
        source->setPitch(1);
        if (i == 8) {
            splash = true;
            // A second splash within the half second cancels the older timer, which would
            // otherwise clear the flag too early.
            if (splashRoutine_) StopCoroutine(splashRoutine_);
            splashRoutine_ = StartCoroutine(ClearSplash());
        }
        return;
    }
    source->PlayOneShot(clip);
}

engine::Routine Sfx::ClearSplash() {
    co_await engine::WaitForSeconds(0.5f);
    splash = false;
}

bool Sfx::IsPlayingSFX(int) const { return splash; }
