// The engine's audio mixer: voices with their own pitch, a listener volume, a play history.
// Plays through an SDL audio device, or silently (headless, no device) on the frame clock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {
class Engine;
}

namespace audio {

using VoiceId = uint64_t;  // 0 = no voice

// One play request as it was started; tests and diagnostics read these.
struct PlayRecord {
    std::string clip;       // the clip's name
    float pitch = 1;        // playback rate the voice started with
    float volume = 1;       // voice volume 0..1 (before mute and listener volume)
    uint64_t sourceId = 0;  // AudioSource instance id, 0 when played on the mixer directly
    int64_t frame = 0;      // engine frame count when it started
    bool oneShot = false;   // a one-shot, not the source's own Play voice
};

struct VoiceSettings {
    float pitch = 1;   // playback rate: 2 = an octave up and half as long
    float volume = 1;  // 0..1
    bool loop = false;
    bool muted = false;
    uint64_t sourceId = 0;
    bool oneShot = true;
};

class Mixer {
  public:
    static constexpr int kMaxVoices = 32;        // starting one more drops the oldest voice
    static constexpr size_t kMaxHistory = 4096;  // older records are dropped first

    // Opens the default audio device unless the engine is headless or none is available.
    explicit Mixer(engine::Engine& engine);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts a voice of `clip`; answers its id, or 0 (logged) for a null or empty clip.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings = {});
    // Silences one voice now; unknown or finished ids are ignored.
    void Stop(VoiceId id);
    // Silences every voice of a source.
    void StopSource(uint64_t sourceId);
    // True while the voice is sounding.
    bool IsPlaying(VoiceId id) const;
    // True while any voice of the source is sounding.
    bool IsSourcePlaying(uint64_t sourceId) const;
    // Changes pitch, volume (0..1) and looping of a sounding voice.
    void SetVoice(VoiceId id, float pitch, float volume, bool loop);
    // Mutes or unmutes every voice of a source (muted voices keep advancing).
    void SetSourceMuted(uint64_t sourceId, bool muted);
    // Voices sounding now.
    int activeVoiceCount() const;

    // Global volume applied to the mixed output, 0..1.
    float listenerVolume() const;
    // Sets the global volume, clamped to 0..1; a non-finite value is refused (logged).
    void setListenerVolume(float volume);

    // Every play since the last ClearHistory, oldest first.
    std::vector<PlayRecord> history() const;
    void ClearHistory();

    // True when an output device is open (false = running silently).
    bool hasDevice() const;
    // Output channels of the device (0 when silent).
    int deviceChannels() const;

    // Alive exactly as long as this mixer; components hold it weakly to outlive it safely.
    std::weak_ptr<void> lifetime() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace audio
