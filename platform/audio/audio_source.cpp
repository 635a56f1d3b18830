/*
 * Lets a component play clips through the mixer of the engine it first binds to. The source
 * remembers one voice id for Play, while one-shots are known to the mixer only by the source's
 * instance id; this is why some calls act on the single voice and others on the whole source. The
 * mixer pointer is raw and paired with a weak lifetime token, which has to be checked before the
 * pointer is used.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace audio {

AudioSource::~AudioSource() {
    StopAll();
}

// Binds on first use and then stays with that mixer. Once the bound mixer is gone the result is
// null for good, even if another engine has become current, since voice_ would mean nothing to a
// different mixer.
Mixer* AudioSource::BoundMixer() const {
    if (mixer_ && !mixerAlive_.expired()) return mixer_;
    if (mixer_) return nullptr;  // its engine's mixer is gone: nothing left to play on
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    mixer_ = &e->Service<Mixer>();
    mixerAlive_ = mixer_->lifetime();
    return mixer_;
}

void AudioSource::Awake() {
    BoundMixer();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    StopAll();
}

void AudioSource::OnDestroy() {
    StopAll();
}

void AudioSource::StopAll() {
    // Checks the pointer directly instead of calling BoundMixer, so that stopping or destroying a
    // source that never played does not bind it to an engine.
    if (mixer_ && !mixerAlive_.expired()) mixer_->StopSource(instanceId());
    voice_ = 0;
}

bool AudioSource::CanPlay(const char* what) const {
    // A source without a game object skips this test and may play.
    if (gameObject() && !isActiveAndEnabled()) {
        engine::LogWarning(
            engine::Format("audio: {0} on the disabled audio source of \"{1}\" is ignored", what,
                           gameObject()->name()));
        return false;
    }
    return BoundMixer() != nullptr;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again returns early and lets the sounding voice go on.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (voice_ != 0 && mixer_ && !mixerAlive_.expired()) mixer_->Stop(voice_);
    voice_ = 0;
}

void AudioSource::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        engine::LogError("audio: source volume is not a number; unchanged");
        return;
    }
    volume_ = std::clamp(volume, 0.f, 1.f);
    // voice_ may name a voice that has already ended; SetVoice then finds no active match and does
    // nothing.
    if (Mixer* m = voice_ ? BoundMixer() : nullptr) m->SetVoice(voice_, pitch_, volume_, loop_);
}

void AudioSource::setPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        engine::LogError("audio: source pitch is not a number; unchanged");
        return;
    }
    pitch_ = pitch;
    if (Mixer* m = voice_ ? BoundMixer() : nullptr) m->SetVoice(voice_, pitch_, volume_, loop_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (Mixer* m = voice_ ? BoundMixer() : nullptr) m->SetVoice(voice_, pitch_, volume_, loop_);
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    // Goes by source id, so one-shots are muted too, unlike volume and pitch changes.
    if (Mixer* m = BoundMixer()) m->SetSourceMuted(instanceId(), mute_);
}

void AudioSource::setPriority(int priority) {
    priority_ = std::clamp(priority, 0, 256);
}

void AudioSource::Play() {
    if (!clip_) {
        engine::LogWarning(
            engine::Format("audio: Play on the audio source of \"{0}\" without a clip",
                           gameObject() ? gameObject()->name() : std::string("?")));
        return;
    }
    if (!CanPlay("Play")) return;
    Mixer* m = BoundMixer();
    // Without this the earlier voice would play on beside the new one, and its id would be lost.
    if (voice_ != 0) m->Stop(voice_);
    VoiceSettings s;
    s.pitch = pitch_;
    s.volume = volume_;
    s.loop = loop_;
    s.muted = mute_;
    s.sourceId = instanceId();
    s.oneShot = false;
    voice_ = m->Play(clip_, s);
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        engine::LogError(
            engine::Format("audio: PlayOneShot on the audio source of \"{0}\" without a clip",
                           gameObject() ? gameObject()->name() : std::string("?")));
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (!std::isfinite(volumeScale)) {
        engine::LogError("audio: one-shot volume scale is not a number; playing at 1");
        volumeScale = 1;
    }
    VoiceSettings s;
    s.pitch = pitch_;
    // The product is fixed at start: 0.5 * 0.5 plays at 0.25, and 0.8 * 2 = 1.6 is cut to 1.
    s.volume = std::clamp(volume_ * volumeScale, 0.f, 1.f);
    s.muted = mute_;
    s.sourceId = instanceId();
    s.oneShot = true;
    // The returned id is dropped on purpose of overlap: voice_ keeps naming the Play voice, and
    // this one can be reached only through the source id.
    BoundMixer()->Play(std::move(clip), s);
}

bool AudioSource::isPlaying() const {
    Mixer* m = (mixer_ && !mixerAlive_.expired()) ? mixer_ : nullptr;
    return m && m->IsSourcePlaying(instanceId());
}

}  // namespace audio
