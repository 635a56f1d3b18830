// The synthesized clips: audible, in range, short, distinct, deterministic, registered.
#include "assets/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/resources.h"

namespace {

using Clips = std::vector<std::shared_ptr<audio::AudioClip>>;

// The clips are built once, on the first call, and shared by the tests as read-only data.
const Clips& AllClips() {
    static const Clips clips = assets::BuildSoundClips();
    return clips;
}

// Zero crossings per second over [from, to) seconds: rises and falls with the pitch heard.
double CrossingRate(const audio::AudioClip& c, double from, double to) {
    // Seconds become sample indexes, and the end is cut to the clip, so a window may reach past
    // the last sample.
    const size_t a = static_cast<size_t>(from * audio::kSampleRate);
    const size_t b = std::min(c.samples.size(), static_cast<size_t>(to * audio::kSampleRate));
    int n = 0;
    // A crossing is a change of sign between neighbours, with zero counted as positive. A plain
    // 440 Hz sine gives about 880 per second, so compare rates with each other, not with note
    // frequencies.
    for (size_t i = a + 1; i < b; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    // The tiny minimum avoids dividing by zero when the window is empty.
    return n / std::max(1e-9, (b - a) / double(audio::kSampleRate));
}

// Loudness in 8 equal slices, scaled so the loudest slice is 1.
std::vector<double> Envelope(const audio::AudioClip& c) {
    std::vector<double> e(8, 0);
    const size_t n = c.samples.size();
    // i * 8 / n maps a sample to slice 0..7: with n = 1000, sample 124 falls in slice 0 and sample
    // 125 in slice 1.
    for (size_t i = 0; i < n; ++i) e[i * 8 / n] += c.samples[i] * c.samples[i];
    const double top = *std::max_element(e.begin(), e.end());
    // Dividing by the loudest slice removes overall volume, so only the shape is compared. The
    // root turns energy into amplitude: a slice with a quarter of the top energy becomes 0.5. The
    // clip needs at least one non-zero sample.
    for (double& x : e) x = std::sqrt(x / top);
    return e;
}

// Strongest normalized autocorrelation over lags of 2..20 ms: near 1 for tones, low for noise.
double Periodicity(const audio::AudioClip& c, double from, double to) {
    const size_t a = static_cast<size_t>(from * audio::kSampleRate);
    const size_t b = std::min(c.samples.size(), static_cast<size_t>(to * audio::kSampleRate));
    double best = 0;
    // Lags are plain sample counts that match 2..20 ms at 44100 samples per second, so they must
    // change along with the sample rate. A tone with a shorter period still matches at a multiple
    // of it, as 1000 Hz does at 2 ms.
    for (size_t lag = 88; lag < 882; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = a; i + lag < b; ++i) {
            xy += c.samples[i] * c.samples[i + lag];
            xx += c.samples[i] * c.samples[i];
            yy += c.samples[i + lag] * c.samples[i + lag];
        }
        // Each lag is divided by the energy of both stretches, so a tone that fades still scores
        // near 1. Silence is skipped, and a window with no positive match returns 0.
        if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
    }
    return best;
}

double Rms(const audio::AudioClip& c) {
    double s = 0;
    for (float x : c.samples) s += x * x;
    return std::sqrt(s / c.samples.size());
}

void ExpectWellFormed(const audio::AudioClip& c, double minSeconds, double maxSeconds) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.name.empty());
    EXPECT_GE(c.length(), minSeconds);
    EXPECT_LE(c.length(), maxSeconds);
    float peak = 0;
    for (float x : c.samples) {
        // A failed ASSERT leaves only this helper: a bad clip is reported once, not per sample,
        // and the caller's loop goes on to the next clip.
        ASSERT_TRUE(std::isfinite(x));
        ASSERT_LE(std::abs(x), 1.f);
        peak = std::max(peak, std::abs(x));
    }
    EXPECT_GT(peak, 0.3f);
    // The peak alone could come from a single spike; the RMS demands sound over the whole clip.
    EXPECT_GT(Rms(c), 0.02);
    // Fades at both ends: no click when a voice starts or ends.
    EXPECT_LT(std::abs(c.samples.front()), 0.02f);
    EXPECT_LT(std::abs(c.samples.back()), 0.02f);
}

TEST(Sounds, EveryClipIsAudibleInRangeAndShort) {
    // Fatal, because the loops of other tests index the clips up to kSoundClipCount.
    ASSERT_EQ(AllClips().size(), size_t(assets::kSoundClipCount));
    for (auto& c : AllClips()) {
        ASSERT_TRUE(c);
        ExpectWellFormed(*c, 0.05, 0.8);
    }
    auto logo = assets::BuildLogoSound();
    ASSERT_TRUE(logo);
    ExpectWellFormed(*logo, 0.8, 2.0);
}

TEST(Sounds, ClipsAreNamedAsTheGameIndexesThem) {
    // The order matters: the position here is the clip's index, so "jump" is 7, and the same
    // number appears in its registered path.
    const char* names[] = {"back", "purchase", "blip", "start", "pickup", "score",  "whoosh",
                           "jump", "splash",   "tap",  "close", "gem",    "reward", "tick"};
    for (int i = 0; i < assets::kSoundClipCount; ++i) EXPECT_EQ(AllClips()[i]->name, names[i]) << i;
}

TEST(Sounds, ClipsArePairwiseDistinct) {
    // Two clips count as different when their length, their pitch (crossing rate) or the
    // shape of their loudness over time differ clearly.
    const auto& clips = AllClips();
    // Starting j at i + 1 tests each pair once: 14 clips give 91 pairs.
    for (size_t i = 0; i < clips.size(); ++i)
        for (size_t j = i + 1; j < clips.size(); ++j) {
            const auto &a = *clips[i], &b = *clips[j];
            const double la = a.length(), lb = b.length();
            const double za = CrossingRate(a, 0, la), zb = CrossingRate(b, 0, lb);
            const auto ea = Envelope(a), eb = Envelope(b);
            double shape = 0;
            for (int k = 0; k < 8; ++k) shape += std::abs(ea[k] - eb[k]) / 8;
            // Differences are relative to the larger value: 0.5 s against 0.6 s gives 0.167 and
            // passes, while 0.5 s against 0.55 s gives 0.09 and needs another difference.
            const bool longer = std::abs(la - lb) / std::max(la, lb) > 0.15;
            const bool higher = std::abs(za - zb) / std::max(za, zb) > 0.15;
            EXPECT_TRUE(longer || higher || shape > 0.15) << a.name << " vs " << b.name;
        }
}

TEST(Sounds, ClipsHaveTheirCharacter) {
    const auto& c = AllClips();
    // Compares the stretch from 55% to 80% of the clip with its first 30%, leaving out the tail
    // where it fades.
    auto rises = [](const audio::AudioClip& x, double factor) {
        const double l = x.length();
        return CrossingRate(x, l * 0.55, l * 0.8) > factor * CrossingRate(x, 0.0, l * 0.3);
    };
    EXPECT_TRUE(rises(*c[7], 1.6)) << "jump sweeps up";
    EXPECT_TRUE(rises(*c[5], 1.2)) << "score arpeggio climbs";
    EXPECT_TRUE(rises(*c[4], 1.2)) << "pickup's second note is higher";
    // With a factor below 1 the negated check is strict: the late rate must be at most 0.9 of the
    // early one, so a steady pitch would fail too.
    EXPECT_FALSE(rises(*c[10], 0.9)) << "close falls";
    EXPECT_FALSE(rises(*c[0], 0.9)) << "back falls";
    EXPECT_LT(Periodicity(*c[8], 0, 0.15), 0.6) << "splash is noise";
    EXPECT_GT(Periodicity(*c[4], 0.1, 0.25), 0.9) << "pickup is a tone";
}

TEST(Sounds, BuildingIsDeterministic) {
    // A fresh build is compared with the cached one sample for sample, so any unseeded randomness
    // in the synthesis would show.
    const Clips again = assets::BuildSoundClips();
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i]->samples, AllClips()[i]->samples) << i;
    EXPECT_EQ(assets::BuildLogoSound()->samples, assets::BuildLogoSound()->samples);
}

TEST(Sounds, RegisteredUnderTheirPaths) {
    engine::ResourceRegistry registry;
    assets::RegisterSounds(registry);
    for (int i = 0; i < assets::kSoundClipCount; ++i) {
        char path[32];
        // The index is padded to two digits, so clip 3 is "Audio/sfx/03".
        std::snprintf(path, sizeof path, "Audio/sfx/%02d", i);
        auto clip = registry.Load<audio::AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_EQ(clip->name, AllClips()[i]->name);
    }
    // One past the last index, 13.
    EXPECT_FALSE(registry.Has("Audio/sfx/14"));
    auto logo = registry.Load<audio::AudioClip>("Audio/logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->name, "logo");
    // The logo is registered outside this folder and must not be counted.
    EXPECT_EQ(registry.LoadAll<audio::AudioClip>("Audio/sfx").size(),
              size_t(assets::kSoundClipCount));
}

}  // namespace
