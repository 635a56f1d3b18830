/*
 * Renders notes and filtered noise bursts into float sample buffers. A clip starts as Silence(),
 * collects any number of layers through the two Add() overloads, which sum into what is already
 * there, and ends with one Finish() that sets its level. Layers may add up past 1 in between, so
 * Finish() belongs after the last Add().
 */
#include "assets/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/audio_clip.h"

namespace assets::synth {
namespace {

constexpr float kRate = static_cast<float>(audio::kSampleRate);
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Results stay within [-1, 1]. Triangle starts at +1 for phase 0, crosses 0 at 0.25 and reaches -1
// at 0.5; SoftSquare is divided by tanh(2.5) so its peaks still reach 1.
float Oscillator(Wave wave, float phase) {  // phase in cycles, [0, 1)
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 4.f * std::abs(phase - 0.5f) - 1.f;
        case Wave::SoftSquare:
            return std::tanh(2.5f * std::sin(kTwoPi * phase)) / std::tanh(2.5f);
    }
    return 0.f;
}

float Envelope(float t, float duration, float attack, float decay) {
    // Both branches meet at 1 when t equals attack, so the curve has no step. An attack of 0 skips
    // the rise and avoids dividing by it.
    float e = attack > 0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
    // A short release at the note's end so it never stops on a step.
    const float release = std::min(0.01f, duration * 0.25f);
    if (t > duration - release) e *= std::max(0.f, (duration - t) / release);
    return e;
}

// Exponential glide from a to b as u goes 0..1.
float Glide(float a, float b, float u) {
    // Equal steps of u give equal pitch ratios: 400 to 100 Hz passes 200 Hz at u = 0.5. An end
    // value of 0 means no glide.
    return b > 0 && b != a ? a * std::pow(b / a, u) : a;
}

struct Span {
    size_t first, last;
};
// Half-open sample range, cut to the buffer. A start beyond the end gives first == last, so the
// loops below do nothing.
Span SpanOf(const std::vector<float>& buffer, float start, float duration) {
    const size_t first = std::min(buffer.size(), static_cast<size_t>(std::max(0.f, start) * kRate));
    const size_t last =
        std::min(buffer.size(), static_cast<size_t>(std::max(0.f, start + duration) * kRate));
    return {first, last};
}

}  // namespace

float Noise::Bipolar() {
    return Unit() * 2.f - 1.f;
}

float Noise::Unit() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, just under
    // 1.
    return static_cast<float>(state_ >> 8) / 16777216.f;
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(std::max(0.f, seconds) * kRate), 0.f);
}

float Midi(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

void Add(std::vector<float>& buffer, const Note& n) {
    const Span s = SpanOf(buffer, n.start, n.duration);
    double phase = 0, modPhase = 0;
    for (size_t i = s.first; i < s.last; ++i) {
        const float t = static_cast<float>(i - s.first) / kRate;
        float f = Glide(n.freq, n.freqEnd, t / n.duration);
        if (n.vibratoDepth > 0) f *= 1.f + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
        float p = static_cast<float>(phase);
        if (n.fmRatio > 0) {
            const float index = n.fmIndex * std::exp(-t / n.fmDecay);
            // The index is in radians, the phase in cycles, hence the division by two pi.
            p += index * std::sin(kTwoPi * static_cast<float>(modPhase)) / kTwoPi;
            modPhase += f * n.fmRatio / kRate;
            modPhase -= std::floor(modPhase);
        }
        p -= std::floor(p);
        buffer[i] += n.amp * Envelope(t, n.duration, n.attack, n.decay) * Oscillator(n.wave, p);
        // Summing the current frequency sample by sample keeps the wave continuous through glides
        // and vibrato. Wrapping holds the value small so the float conversion stays precise.
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

void Add(std::vector<float>& buffer, const NoiseBurst& b, Noise& noise) {
    const Span s = SpanOf(buffer, b.start, b.duration);
    float low = 0, band = 0;
    for (size_t i = s.first; i < s.last; ++i) {
        const float t = static_cast<float>(i - s.first) / kRate;
        // Chamberlin state-variable filter; cutoff kept below rate/6 where it stays stable.
        const float fc = std::min(Glide(b.cutoff, b.cutoffEnd, t / b.duration), kRate / 6.f);
        // At the 7350 Hz limit this is 2 sin(pi/6) = 1. The low, high, band order below matters,
        // as each step uses the one before.
        const float k = 2.f * std::sin(std::numbers::pi_v<float> * fc / kRate);
        const float in = noise.Bipolar();
        low += k * band;
        const float high = in - low - b.resonance * band;
        band += k * high;
        const float out = b.bandPass ? band : low;
        buffer[i] += b.amp * Envelope(t, b.duration, b.attack, b.decay) * out;
    }
}

void Finish(std::vector<float>& buffer, float peak) {
    if (buffer.empty()) return;
    float mean = 0;
    for (float x : buffer) mean += x;
    mean /= static_cast<float>(buffer.size());
    float top = 0;
    for (float& x : buffer) {
        // The offset goes first, so the peak is measured on the centred signal.
        x -= mean;
        top = std::max(top, std::abs(x));
    }
    const float gain = top > 0 ? peak / top : 0.f;
    // 132 samples at 44100 Hz; half the buffer at most, so the fades never overlap.
    const size_t fade = std::min(buffer.size() / 2, static_cast<size_t>(0.003f * kRate));
    for (size_t i = 0; i < buffer.size(); ++i) {
        float g = gain;
        if (i < fade) g *= static_cast<float>(i) / static_cast<float>(fade);
        const size_t fromEnd = buffer.size() - 1 - i;
        if (fromEnd < fade) g *= static_cast<float>(fromEnd) / static_cast<float>(fade);
        buffer[i] = std::clamp(buffer[i] * g, -1.f, 1.f);
    }
}

}  // namespace assets::synth
