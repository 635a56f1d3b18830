// AudioSource: a component that plays clips on the current engine's mixer.
#pragma once
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/object.h"

namespace audio {

class AudioSource : public engine::Component {
  public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the source's own voice (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // 0..1; also applies to the sounding Play voice.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    // Playback rate (1 = as recorded); applies to the Play voice and to later one-shots only.
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    // When set, the clip plays each time the source is enabled.
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }
    bool mute() const { return mute_; }
    // Muted voices stay silent but keep running.
    void setMute(bool mute);
    int priority() const { return priority_; }
    // 0 (most important) .. 256; stored for callers, the mixer does not rank by it.
    void setPriority(int priority);

    // (Re)starts the clip on the source's own voice at the current pitch and volume.
    void Play();
    // Stops the own voice and every one-shot of this source.
    void Stop();
    // Plays `clip` on a voice of its own at volume * volumeScale and the pitch of this moment;
    // overlapping plays do not cut each other.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    // True while the own voice or any one-shot of this source is sounding.
    bool isPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Mixer* BoundMixer() const;
    bool CanPlay(const char* what) const;
    void StopAll();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool mute_ = false;
    int priority_ = 128;

    VoiceId voice_ = 0;
    mutable Mixer* mixer_ = nullptr;
    mutable std::weak_ptr<void> mixerAlive_;
};

}  // namespace audio
