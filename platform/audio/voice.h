// One sounding voice and the SDL-free mixing core that renders and advances voices.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace audio {

// A playing clip. The samples pointer stays valid while the voice is active because the
// mixer keeps the clip alive on the main thread; the mixing core never owns memory.
struct Voice {
    uint64_t id = 0;        // 0 = free slot
    uint64_t sourceId = 0;  // owning AudioSource's instance id, 0 = none
    const float* samples = nullptr;
    size_t length = 0;    // samples
    double position = 0;  // fractional sample index into the clip
    double step = 1;      // samples advanced per output frame (the pitch at equal rates)
    float volume = 1;     // 0..1
    bool muted = false;
    bool loop = false;
    bool active = false;         // false once the voice has run past its end
    bool holdThisFrame = false;  // started inside the current engine frame: silent clock waits
};

// Fills out (interleaved frames of `channels` channels, out.size() / channels frames) with the
// sum of all active voices, linearly resampled, times listenerVolume (0..1), clamped to
// [-1, 1]. Advances each voice and retires it at its end. Allocates nothing.
void MixVoices(std::span<Voice> voices, std::span<float> out, int channels, float listenerVolume);

// Advances every active voice (except those held this frame) by `frames` output frames
// without rendering: the clock of a mixer that has no device.
void AdvanceVoices(std::span<Voice> voices, double frames);

}  // namespace audio
