// The SDL-free mixing core: resampling, gain, clamping, voice ends.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/audio/voice.h"

using audio::Voice;

namespace {

// Feeds hand-built voices to the mixing functions and compares output samples and end positions
// with values worked out by hand. MixVoices fills a buffer of interleaved channels and moves each
// sounding voice on, while AdvanceVoices moves positions without producing output. A voice made
// here only points into the caller's samples, so that vector must outlive it and must not be
// resized meanwhile.
Voice MakeVoice(const std::vector<float>& samples, double step = 1, float volume = 1) {
    Voice v;
    v.id = 1;
    v.samples = samples.data();
    v.length = samples.size();
    v.step = step;
    v.volume = volume;
    v.active = true;
    return v;
}

// A straight line makes linear interpolation exact at any pitch: position 1.5 lies between 0.1 and
// 0.2 and reads 0.15.
std::vector<float> Ramp(int n) {
    std::vector<float> r(n);
    for (int i = 0; i < n; ++i) r[i] = static_cast<float>(i) / 10.f;
    return r;
}

TEST(MixVoices, ListenerVolumeScalesTheMixedOutput) {
    const std::vector<float> flat(64, 0.4f);
    struct Case {
        float listener;
        float expected;
    };
    for (Case c :
         {Case{1.f, 0.4f}, Case{0.5f, 0.2f}, Case{0.f, 0.f}, Case{3.f, 0.4f}, Case{-1.f, 0.f}}) {
        // Each voice adds 0.4 * 0.5 = 0.2, so the pair gives 0.4 at full listener volume. A
        // listener volume of 3 acts as 1 and one of -1 as 0.
        std::array<Voice, 2> voices{MakeVoice(flat, 1, 0.5f), MakeVoice(flat, 1, 0.5f)};
        // Filled with 9 to show that mixing overwrites old content and does not add to it.
        std::vector<float> out(32 * 2, 9.f);
        audio::MixVoices(voices, out, 2, c.listener);
        for (float x : out) ASSERT_FLOAT_EQ(x, c.expected) << "listener volume " << c.listener;
    }
}

TEST(MixVoices, SumIsClampedToTheUnitRange) {
    const std::vector<float> up(16, 0.6f), down(16, -0.6f);
    // 0.6 + 0.6 is 1.2, beyond the limit of 1.
    std::array<Voice, 2> loud{MakeVoice(up), MakeVoice(up)};
    std::vector<float> out(8);
    audio::MixVoices(loud, out, 1, 1.f);
    for (float x : out) EXPECT_FLOAT_EQ(x, 1.f);
    std::array<Voice, 2> low{MakeVoice(down), MakeVoice(down)};
    audio::MixVoices(low, out, 1, 1.f);
    for (float x : out) EXPECT_FLOAT_EQ(x, -1.f);
}

TEST(MixVoices, PitchResamplesLinearlyAndStereoGetsTheSameSignal) {
    const auto ramp = Ramp(20);  // sample i = i / 10
    struct Case {
        double pitch;
        std::vector<float> expected;
    };
    for (const Case& c :
         {Case{1, {0.f, 0.1f, 0.2f, 0.3f}}, Case{2, {0.f, 0.2f, 0.4f, 0.6f}},
          Case{0.5, {0.f, 0.05f, 0.1f, 0.15f}}, Case{1.5, {0.f, 0.15f, 0.3f, 0.45f}}}) {
        std::array<Voice, 1> v{MakeVoice(ramp, c.pitch)};
        std::vector<float> out(c.expected.size() * 2);
        audio::MixVoices(v, out, 2, 1.f);
        for (size_t f = 0; f < c.expected.size(); ++f) {
            EXPECT_NEAR(out[2 * f], c.expected[f], 1e-6) << "pitch " << c.pitch << " frame " << f;
            EXPECT_FLOAT_EQ(out[2 * f + 1], out[2 * f]);
        }
        // Position counts source samples, not output frames: 4 frames at pitch 1.5 move it to 6.
        EXPECT_NEAR(v[0].position, c.pitch * c.expected.size(), 1e-9);
    }
}

TEST(MixVoices, VoiceEndsAfterLengthOverPitchFramesAndLoopsWrap) {
    const std::vector<float> clip(10, 0.5f);
    std::array<Voice, 1> once{MakeVoice(clip, 2)};
    std::vector<float> out(8);
    audio::MixVoices(once, out, 1, 1.f);
    // 10 samples at pitch 2 sound for 5 frames; the rest of the buffer is silence.
    for (int f = 0; f < 5; ++f) EXPECT_GT(out[f], 0.f) << f;
    for (int f = 5; f < 8; ++f) EXPECT_EQ(out[f], 0.f) << f;
    EXPECT_FALSE(once[0].active);

    std::array<Voice, 1> looped{MakeVoice(clip, 2)};
    // Without the loop flag this voice would end after 5 of the 8 frames, as above.
    looped[0].loop = true;
    audio::MixVoices(looped, out, 1, 1.f);
    for (float x : out) EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(looped[0].active);
    EXPECT_NEAR(looped[0].position, 6.0, 1e-9);  // 16 samples read, wrapped at 10
}

TEST(MixVoices, MutedAndFinishedVoicesAreSilentButMutedOnesAdvance) {
    const std::vector<float> clip(100, 0.5f);
    std::array<Voice, 2> v{MakeVoice(clip), MakeVoice(clip)};
    v[0].muted = true;
    v[1].active = false;
    std::vector<float> out(10);
    audio::MixVoices(v, out, 1, 1.f);
    for (float x : out) EXPECT_EQ(x, 0.f);
    // One sample per frame over 10 frames: a muted voice keeps its place in time, while the
    // inactive one stays at 0.
    EXPECT_NEAR(v[0].position, 10.0, 1e-9);
    EXPECT_EQ(v[1].position, 0.0);
}

TEST(AdvanceVoices, MovesByPitchTimesFramesAndSkipsVoicesHeldThisFrame) {
    const std::vector<float> clip(1000, 0.1f);
    std::array<Voice, 3> v{MakeVoice(clip, 1.5), MakeVoice(clip, 1.5), MakeVoice(clip, 5)};
    // A held voice skips this advance entirely, yet its twin with the same pitch moves 200 * 1.5 =
    // 300 samples.
    v[1].holdThisFrame = true;
    audio::AdvanceVoices(v, 200);
    EXPECT_NEAR(v[0].position, 300.0, 1e-9);
    EXPECT_EQ(v[1].position, 0.0);
    EXPECT_TRUE(v[0].active);
    EXPECT_FALSE(v[2].active);  // 200 frames at pitch 5 read all 1000 samples
}

}  // namespace
