// Small additive/FM/noise synthesizer the game's sound clips are built with (44100 Hz mono).
#pragma once
#include <cstdint>
#include <vector>

namespace assets::synth {

// Own fixed-seed generator: clips come out the same on every run and never touch the
// engine's shared random stream.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1].
    float Bipolar();
    // Uniform in [0, 1).
    float Unit();

  private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, SoftSquare };

// One pitched note. Frequency glides exponentially from `freq` to `freqEnd` over the note.
struct Note {
    float start = 0;        // seconds into the clip
    float duration = 0.1f;  // seconds
    float freq = 440;       // Hz at the start
    float freqEnd = 0;      // Hz at the end; 0 = same as freq
    float amp = 0.5f;       // peak amplitude
    Wave wave = Wave::Sine;
    float attack = 0.004f;   // seconds of linear rise
    float decay = 10;        // seconds: time constant of the exponential fall after the attack
    float vibratoHz = 0;     // vibrato rate, Hz
    float vibratoDepth = 0;  // vibrato depth as a fraction of the frequency
    float fmRatio = 0;       // modulator frequency / carrier frequency; 0 = no FM
    float fmIndex = 0;       // modulation index at the start
    float fmDecay = 10;  // seconds: time constant of the index fall (bells brighten then mellow)
};

// Filtered noise. The state-variable filter's cutoff glides exponentially over the burst.
struct NoiseBurst {
    float start = 0;        // seconds
    float duration = 0.2f;  // seconds
    float amp = 0.5f;
    float attack = 0.003f;   // seconds
    float decay = 10;        // seconds, exponential time constant
    float cutoff = 2000;     // Hz at the start
    float cutoffEnd = 0;     // Hz at the end; 0 = same as cutoff
    bool bandPass = false;   // false = low-pass
    float resonance = 0.7f;  // damping 0.1 (ringing) .. 1.4 (flat)
};

// A clip buffer of `seconds` of silence.
std::vector<float> Silence(float seconds);
// Adds a note (clipped to the buffer).
void Add(std::vector<float>& buffer, const Note& note);
// Adds a noise burst drawing from `noise`.
void Add(std::vector<float>& buffer, const NoiseBurst& burst, Noise& noise);
// Scales to `peak`, removes clicks with 3 ms fades at both ends and clamps to [-1, 1].
void Finish(std::vector<float>& buffer, float peak);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float Midi(int note);

}  // namespace assets::synth
