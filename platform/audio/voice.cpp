/*
 * Keeps playback positions moving, with or without sound. MixVoices adds each playable voice into
 * the output, then scales and limits the sum; AdvanceVoices moves the same positions without
 * rendering. Both screen a voice with Playable first and call WrapOrRetire after each move, so a
 * voice that ran past its end is wrapped or inactive before its samples are read again.
 */
#include "platform/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

float SampleAt(const Voice& v, double position) {
    const size_t i = static_cast<size_t>(position);
    const float frac = static_cast<float>(position - static_cast<double>(i));
    const float a = v.samples[i];
    // Past the last sample a looping voice reads its start, a one-off reads silence.
    const float b = i + 1 < v.length ? v.samples[i + 1] : (v.loop ? v.samples[0] : 0.f);
    return a + (b - a) * frac;
}

// A millionth of a sample: clock sums that land a rounding error short of the end count as there.
constexpr double kEndSlack = 1e-6;

void WrapOrRetire(Voice& v) {
    const double len = static_cast<double>(v.length);
    if (v.position + kEndSlack < len) return;
    // The fraction past the end survives the wrap, so a loop keeps its timing: length 100 and
    // position 100.5 continue at 0.5.
    if (v.loop)
        v.position = std::fmod(v.position, len);
    else
        v.active = false;
}

bool Playable(Voice& v) {
    if (!v.active) return false;
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!v.samples || v.length == 0 || !(v.step > 0)) {
        v.active = false;
        return false;
    }
    return true;
}

}  // namespace

void MixVoices(std::span<Voice> voices, std::span<float> out, int channels, float listenerVolume) {
    std::fill(out.begin(), out.end(), 0.f);
    if (channels <= 0) return;
    const size_t frames = out.size() / static_cast<size_t>(channels);
    for (Voice& v : voices) {
        if (!Playable(v)) continue;
        const float gain = v.muted ? 0.f : v.volume;
        for (size_t f = 0; f < frames && v.active; ++f) {
            const float s = SampleAt(v, v.position) * gain;
            float* frame = out.data() + f * static_cast<size_t>(channels);
            for (int c = 0; c < channels; ++c) frame[c] += s;
            v.position += v.step;
            WrapOrRetire(v);
        }
    }
    // Limiting follows the summing of all voices, so loud voices can still cancel each other
    // before the clamp.
    const float master = std::isfinite(listenerVolume) ? std::clamp(listenerVolume, 0.f, 1.f) : 0.f;
    for (float& x : out) {
        const float y = x * master;
        x = std::isfinite(y) ? std::clamp(y, -1.f, 1.f) : 0.f;
    }
}

void AdvanceVoices(std::span<Voice> voices, double frames) {
    if (!(frames > 0)) return;
    for (Voice& v : voices) {
        if (v.holdThisFrame || !Playable(v)) continue;
        v.position += v.step * frames;
        WrapOrRetire(v);
    }
}

}  // namespace audio
