/*
 * Plays clips on a fixed table of voices, each with a clip reference at the same index that keeps
 * its samples alive. With a device, SDL's audio thread mixes the table in the callback; without
 * one, the end of each frame advances the voices by elapsed real time, so sounds still finish. The
 * mutex guards the voice table, shared by both threads, and the listener volume is atomic.
 * Stopping only marks a voice inactive; Reap then empties its slot and lets go of the clip after
 * unlocking.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/audio/voice.h"
#include "platform/engine/engine.h"

namespace audio {
namespace {

constexpr float kMinPitch = 0.01f;  // lower would hold a voice for minutes
constexpr float kMaxPitch = 16.f;
constexpr int kDeviceBufferFrames = 512;  // ~12 ms: low latency for taps and jumps

float SanitizePitch(float pitch) {
    if (!std::isfinite(pitch)) {
        engine::LogError("audio: pitch is not a number; playing at 1");
        return 1.f;
    }
    // Zero and negative pitches end up here as well, so there is no backward playback: -1 plays at
    // 0.01. Values above the maximum are cut without a warning.
    if (pitch < kMinPitch) {
        engine::LogWarning(
            engine::Format("audio: pitch {0} is too low; playing at {1}", pitch, kMinPitch));
        return kMinPitch;
    }
    return std::min(pitch, kMaxPitch);
}

float SanitizeVolume(float volume) {
    // Infinity counts as invalid too and gives silence, not full volume.
    if (!std::isfinite(volume)) {
        engine::LogError("audio: volume is not a number; playing silent");
        return 0.f;
    }
    return std::clamp(volume, 0.f, 1.f);
}

}  // namespace

// Held through a shared_ptr so that the frame hooks and the lifetime token can watch it weakly.
// SDL keeps a raw pointer to it, so it must not move and must outlive the open device.
struct Mixer::Impl {
    explicit Impl(engine::Engine& e) : engine(e) {}

    engine::Engine& engine;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    int channels = 0;
    // Written by the main thread while the callback reads it, hence atomic; it depends on no other
    // data, so the relaxed load is enough.
    std::atomic<float> listenerVolume{1.f};

    // Shared with the audio callback: the voice table only.
    mutable std::mutex mutex;
    std::array<Voice, kMaxVoices> voices{};

    // Main thread only: clips kept alive for their voices, the history, the frame flag.
    std::array<std::shared_ptr<const AudioClip>, kMaxVoices> clips{};
    std::vector<PlayRecord> history;
    // Starts at 1 because 0 marks an empty slot and a failed Play. Ids only grow, so a smaller id
    // is an older voice and a stale id never matches a new one.
    uint64_t nextVoiceId = 1;
    bool insideFrame = false;
    double clockSeconds = 0;  // the engine's real time the silent clock has reached

    // Runs on SDL's audio thread and holds the lock for the whole mix. len counts bytes: 4096
    // bytes are 1024 floats, or 512 stereo frames.
    static void Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(userdata);
        std::span<float> out(reinterpret_cast<float*>(stream),
                             static_cast<size_t>(len) / sizeof(float));
        std::lock_guard<std::mutex> lock(self->mutex);
        MixVoices(self->voices, out, self->channels,
                  self->listenerVolume.load(std::memory_order_relaxed));
    }

    void OpenDevice() {
        // The device id stays 0, which is what selects the silent clock in EndFrame; the failure
        // paths below end in the same state.
        if (engine.config().headless) return;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::LogWarning(
                engine::Format("audio: no audio driver ({0}); running silently", SDL_GetError()));
            return;
        }
        // Set only after the subsystem has started, so CloseDevice also undoes it when opening the
        // device itself fails.
        audioSubsystem = true;
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kDeviceBufferFrames;
        want.callback = &Impl::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts rate and format for us; only the channel count may differ.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device == 0) {
            engine::LogWarning(
                engine::Format("audio: no audio device ({0}); running silently", SDL_GetError()));
            return;
        }
        // SDL opens the device paused, so the channel count can be stored without the lock,
        // provided this happens before the unpause below.
        channels = std::max<int>(1, have.channels);
        SDL_PauseAudioDevice(device, 0);
    }

    void CloseDevice() {
        // The device has to be closed before its subsystem is shut down, and before Impl is freed,
        // as the callback uses it.
        if (device != 0) SDL_CloseAudioDevice(device);  // waits for a running callback
        device = 0;
        if (audioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
    }

    // Frees the slots of finished voices; clips are released outside the lock so the
    // callback never waits on a deallocation.
    void Reap() {
        // Declared outside the locked block so that it is destroyed after the unlock; moving it
        // inside would free clips while the callback waits.
        std::array<std::shared_ptr<const AudioClip>, kMaxVoices> released;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (int i = 0; i < kMaxVoices; ++i) {
                Voice& v = voices[i];
                if (v.id != 0 && !v.active) {
                    v = Voice{};
                    released[i] = std::move(clips[i]);
                }
            }
        }
    }

    void EndFrame() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (device == 0) {
                // The engine's double real time, not the float frame dt, so long runs stay exact.
                const double now = engine.time().unscaledTime;
                // Elapsed seconds become samples: 0.02 s at 44100 per second advances a voice at
                // pitch 1 by 882.
                AdvanceVoices(voices, (now - clockSeconds) * kSampleRate);
                clockSeconds = now;
            }
            // Cleared only after the advance; doing it earlier would charge a voice started in
            // this frame for time before it began.
            for (Voice& v : voices) v.holdThisFrame = false;
        }
        insideFrame = false;
        // Reap locks the same non-recursive mutex, so it must be called after the block above has
        // released it.
        Reap();
    }

    // Slot for a new voice: a free one, else the oldest (which is dropped).
    int TakeSlot() {
        // The caller must hold the mutex. The oldest slot is used only if all voices are active:
        // with ids 7, 5, 9 in a full table of three, the voice with id 5 would go.
        int oldest = 0;
        for (int i = 0; i < kMaxVoices; ++i) {
            // A voice that has ended but was not reaped yet counts as free; Play moves its old
            // clip out.
            if (voices[i].id == 0 || !voices[i].active) return i;
            if (voices[i].id < voices[oldest].id) oldest = i;
        }
        return oldest;
    }

    template <class F>
    void ForVoice(VoiceId id, F&& fn) {
        // fn runs under the lock, so it must not call anything that locks again. An id that has
        // ended or is unknown has no effect.
        if (id == 0) return;
        std::lock_guard<std::mutex> lock(mutex);
        for (Voice& v : voices)
            if (v.id == id && v.active) fn(v);
    }
};

Mixer::Mixer(engine::Engine& engine) : impl_(std::make_shared<Impl>(engine)) {
    impl_->OpenDevice();
    // Starts the silent clock at the present; from 0, the first frame end would advance voices by
    // the engine's whole running time.
    impl_->clockSeconds = engine.time().unscaledTime;
    // The hooks hold a weak reference because a strong one would keep Impl alive after the Mixer,
    // and the lifetime token would not expire.
    std::weak_ptr<Impl> weak = impl_;
    // A voice started during a frame is heard from that frame's end, so the silent clock
    // charges it from the next frame on.
    engine.AddHook(
        engine::HookPhase::BeginFrame,
        [weak] {
            if (auto impl = weak.lock()) impl->insideFrame = true;
        },
        -1000000);
    engine.AddHook(
        engine::HookPhase::EndFrame,
        [weak] {
            if (auto impl = weak.lock()) impl->EndFrame();
        },
        1000000);
}

// Closing here stops the callback while impl_ still exists; member destruction follows afterwards.
Mixer::~Mixer() {
    impl_->CloseDevice();
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) {
        engine::LogError("audio: Play called without a clip");
        return 0;
    }
    if (clip->samples.empty()) {
        engine::LogError(engine::Format("audio: clip \"{0}\" has no samples", clip->name));
        return 0;
    }
    Impl& m = *impl_;
    const float pitch = SanitizePitch(settings.pitch);
    const float volume = SanitizeVolume(settings.volume);
    Voice v;
    v.id = m.nextVoiceId++;
    v.sourceId = settings.sourceId;
    // Points into the clip's own vector. The reference stored in clips keeps the clip alive, but
    // its samples must not be resized while the voice plays.
    v.samples = clip->samples.data();
    v.length = clip->samples.size();
    v.step = pitch;  // clips and device share one rate
    v.volume = volume;
    v.muted = settings.muted;
    v.loop = settings.loop;
    v.active = true;
    v.holdThisFrame = m.device == 0 && m.insideFrame;

    // Takes the clip of a replaced voice out of the locked block, so that its memory is freed
    // after the unlock.
    std::shared_ptr<const AudioClip> dropped;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        const int slot = m.TakeSlot();
        dropped = std::move(m.clips[slot]);
        m.clips[slot] = clip;
        m.voices[slot] = v;
    }

    // Drops the oldest quarter in one go, so the remaining records are not shifted on every play
    // once the list is full.
    if (m.history.size() >= kMaxHistory)
        m.history.erase(m.history.begin(),
                        m.history.begin() + static_cast<std::ptrdiff_t>(kMaxHistory / 4));
    // Records the pitch and volume after cleaning, which may differ from those requested.
    m.history.push_back(PlayRecord{clip->name, pitch, volume, settings.sourceId,
                                   m.engine.time().frameCount, settings.oneShot});
    return v.id;
}

void Mixer::Stop(VoiceId id) {
    // ForVoice has released the lock by the time Reap takes it.
    impl_->ForVoice(id, [](Voice& v) { v.active = false; });
    impl_->Reap();
}

void Mixer::StopSource(uint64_t sourceId) {
    // Id 0 is refused, so voices played with source id 0 cannot be stopped as a group.
    if (sourceId == 0) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (Voice& v : impl_->voices)
            if (v.sourceId == sourceId) v.active = false;
    }
    impl_->Reap();
}

bool Mixer::IsPlaying(VoiceId id) const {
    if (id == 0) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const Voice& v : impl_->voices)
        if (v.id == id) return v.active;
    return false;
}

bool Mixer::IsSourcePlaying(uint64_t sourceId) const {
    if (sourceId == 0) return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const Voice& v : impl_->voices)
        if (v.sourceId == sourceId && v.active) return true;
    return false;
}

void Mixer::SetVoice(VoiceId id, float pitch, float volume, bool loop) {
    // Cleaned before locking, so a log call does not hold up the audio callback. The play position
    // is left alone, and the change is heard from the current sample on.
    const float p = SanitizePitch(pitch);
    const float vol = SanitizeVolume(volume);
    impl_->ForVoice(id, [&](Voice& v) {
        v.step = p;
        v.volume = vol;
        v.loop = loop;
    });
}

void Mixer::SetSourceMuted(uint64_t sourceId, bool muted) {
    if (sourceId == 0) return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (Voice& v : impl_->voices)
        if (v.sourceId == sourceId) v.muted = muted;
}

int Mixer::activeVoiceCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Ended voices still waiting for Reap are not counted.
    return static_cast<int>(std::count_if(impl_->voices.begin(), impl_->voices.end(),
                                          [](const Voice& v) { return v.id != 0 && v.active; }));
}

float Mixer::listenerVolume() const {
    return impl_->listenerVolume.load();
}

void Mixer::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) {
        engine::LogError("audio: listener volume is not a number; unchanged");
        return;
    }
    impl_->listenerVolume.store(std::clamp(volume, 0.f, 1.f));
}

std::vector<PlayRecord> Mixer::history() const {
    // Returns a copy, which later plays and ClearHistory do not change.
    return impl_->history;
}
void Mixer::ClearHistory() {
    impl_->history.clear();
}
bool Mixer::hasDevice() const {
    return impl_->device != 0;
}
int Mixer::deviceChannels() const {
    return impl_->channels;
}
// Expires with Impl. AudioSource tests it before using its raw Mixer pointer, so no other lasting
// strong reference to Impl may be added.
std::weak_ptr<void> Mixer::lifetime() const {
    return impl_;
}

}  // namespace audio
