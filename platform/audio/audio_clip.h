// A sound clip: mono float samples at the mixer's fixed rate.
#pragma once
#include <string>
#include <vector>

namespace audio {

// Every clip and the output device run at this rate (samples per second).
inline constexpr int kSampleRate = 44100;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  // mono, nominally in [-1, 1], kSampleRate per second

    AudioClip() = default;
    AudioClip(std::string clipName, std::vector<float> clipSamples)
        : name(std::move(clipName)), samples(std::move(clipSamples)) {}

    // Duration at pitch 1, in seconds.
    float length() const {
        return static_cast<float>(samples.size()) / static_cast<float>(kSampleRate);
    }
    // Number of samples.
    int samplesCount() const { return static_cast<int>(samples.size()); }
};

}  // namespace audio
