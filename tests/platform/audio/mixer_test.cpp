// The mixer service on a headless engine: its silent clock, the voice cap, history, listener.
#include <cmath>

#include "audio_fixture.h"

namespace {

using MixerTest = AudioFixture;

TEST_F(MixerTest, HeadlessEngineRunsSilently) {
    EXPECT_FALSE(mixer.hasDevice());
    EXPECT_EQ(mixer.deviceChannels(), 0);
}

TEST_F(MixerTest, VoiceLastsLengthOverPitchOfRealTimeEvenWhenTimeStands) {
    // Scaled time is frozen so that only real time can end a voice; if the mixer counted scaled
    // time, the measuring loop would see the voice play on.
    engine::Time::setTimeScale(0);
    struct Case {
        double length;
        float pitch;
    };
    // The expected life is length / pitch: 0.5 s at pitch 2 lasts 0.25 s, and 0.3 s at pitch 0.5
    // lasts 0.6 s.
    for (Case c :
         {Case{0.5, 1}, Case{0.5, 2}, Case{0.3, 0.5f}, Case{1.0, 1.25f}, Case{0.2, 0.9f}}) {
        audio::VoiceSettings s;
        s.pitch = c.pitch;
        const audio::VoiceId id = mixer.Play(Clip("c", c.length), s);
        const double heard = SecondsWhile([&] { return mixer.IsPlaying(id); });
        // The quotient need not fall on a frame boundary (0.2 / 0.9 is about 0.222 s), so just
        // over a hundredth of a second of slack is allowed.
        EXPECT_NEAR(heard, c.length / c.pitch, 0.0101)
            << "length " << c.length << " pitch " << c.pitch;
    }
    EXPECT_EQ(engine::Time::time(), 0.f);  // scaled time never moved
}

// Started inside a frame, a voice is charged from the next frame: same frames either way.
struct PlaysOnFirstUpdate : engine::Component {
    std::shared_ptr<audio::AudioClip> clip;
    audio::VoiceId id = 0;
    void Update() override {
        // Play returns 0 when it starts nothing, so 0 doubles as "not played yet" and the guard
        // keeps later frames from starting a second voice.
        if (id == 0) id = engine::Engine::Current().Service<audio::Mixer>().Play(clip);
    }
};

TEST_F(MixerTest, VoiceStartedDuringAFrameCountsFromTheNextFrame) {
    auto* c = engine::GameObject::Create("player")->AddComponent<PlaysOnFirstUpdate>();
    // The clip can be set after AddComponent because the first Update comes with the Step below.
    c->clip = Clip("c", 0.1);
    eng.Step(0.02);  // plays in this frame's Update
    ASSERT_NE(c->id, 0u);
    EXPECT_TRUE(mixer.IsPlaying(c->id));
    // Five frames of 0.02 s make up the 0.1 s. Had the starting frame been charged as well, only
    // 0.08 s would be left to measure here.
    const double heard = SecondsWhile([&] { return mixer.IsPlaying(c->id); }, 0.02);
    EXPECT_NEAR(heard, 0.1, 1e-6);
}

TEST_F(MixerTest, StartingOneVoiceTooManyDropsTheOldest) {
    std::vector<audio::VoiceId> ids;
    // The <= makes one play more than the cap. No frame is stepped in this test, so no voice can
    // run out and only the cap can end one.
    for (int i = 0; i <= audio::Mixer::kMaxVoices; ++i)
        ids.push_back(mixer.Play(Clip("c" + std::to_string(i), 2)));
    EXPECT_EQ(mixer.activeVoiceCount(), audio::Mixer::kMaxVoices);
    EXPECT_FALSE(mixer.IsPlaying(ids[0]));
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(mixer.IsPlaying(ids[i])) << i;
    // A stopped voice frees its slot, so the next play drops no one.
    mixer.Stop(ids.back());
    const audio::VoiceId next = mixer.Play(Clip("late", 2));
    // ids[1] became the oldest voice once ids[0] was dropped, so it would be the one lost if the
    // stopped voice still held its slot.
    EXPECT_TRUE(mixer.IsPlaying(ids[1]));
    EXPECT_TRUE(mixer.IsPlaying(next));
    EXPECT_EQ(mixer.activeVoiceCount(), audio::Mixer::kMaxVoices);
}

TEST_F(MixerTest, HistoryRecordsClipPitchVolumeSourceAndFrame) {
    eng.Step(0.016);
    eng.Step(0.016);
    audio::VoiceSettings s;
    s.pitch = 1.2f;
    s.volume = 0.6f;
    s.sourceId = 77;
    mixer.Play(Clip("first", 0.1), s);
    eng.Step(0.016);
    mixer.Play(Clip("second", 0.1));
    auto h = mixer.history();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].clip, "first");
    EXPECT_FLOAT_EQ(h[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(h[0].volume, 0.6f);
    EXPECT_EQ(h[0].sourceId, 77u);
    // Two steps came before the first play and a third before the second, hence frames 2 and 3.
    EXPECT_EQ(h[0].frame, 2);
    EXPECT_EQ(h[1].clip, "second");
    // The second play passed no settings, so this is the default pitch.
    EXPECT_FLOAT_EQ(h[1].pitch, 1.f);
    EXPECT_EQ(h[1].frame, 3);
    mixer.ClearHistory();
    EXPECT_TRUE(mixer.history().empty());
}

TEST_F(MixerTest, HistoryKeepsTheNewestWhenFull) {
    for (size_t i = 0; i < audio::Mixer::kMaxHistory + 10; ++i)
        mixer.Play(Clip("n" + std::to_string(i), 0.01));
    auto h = mixer.history();
    // Only an upper bound is checked, so the mixer may discard several old entries at once; what
    // must hold is that the last play, numbered kMaxHistory + 9, is still at the back.
    EXPECT_LE(h.size(), audio::Mixer::kMaxHistory);
    EXPECT_EQ(h.back().clip, "n" + std::to_string(audio::Mixer::kMaxHistory + 9));
}

TEST_F(MixerTest, BadPlayRequestsAreLoggedAndStartNothing) {
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_TRUE(Logged("without a clip"));
    EXPECT_EQ(mixer.Play(std::make_shared<audio::AudioClip>("empty", std::vector<float>{})), 0u);
    EXPECT_TRUE(Logged("\"empty\" has no samples"));
    // Refused requests leave no trace in the history, which is why back() further down can only be
    // the NaN play.
    EXPECT_TRUE(mixer.history().empty());
    audio::VoiceSettings s;
    // Unlike the two requests above, this one does start a voice: the bad pitch is replaced by 1,
    // which shows both in the history and in the unchanged 0.05 s of playing.
    s.pitch = std::nanf("");
    const audio::VoiceId id = mixer.Play(Clip("nan", 0.05), s);
    EXPECT_TRUE(Logged("pitch is not a number"));
    EXPECT_FLOAT_EQ(mixer.history().back().pitch, 1.f);
    EXPECT_NEAR(SecondsWhile([&] { return mixer.IsPlaying(id); }), 0.05, 0.0101);
}

TEST_F(MixerTest, ListenerVolumeIsClampedAndPerEngine) {
    struct Case {
        float set;
        float expected;
    };
    // Values are clamped to 0..1, so 2 becomes 1 and -1 becomes 0, and the static accessor and the
    // mixer must agree.
    for (Case c : {Case{0.25f, 0.25f}, Case{0, 0}, Case{2, 1}, Case{-1, 0}, Case{1, 1}}) {
        audio::AudioListener::setVolume(c.set);
        EXPECT_FLOAT_EQ(audio::AudioListener::volume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(mixer.listenerVolume(), c.expected);
    }
    audio::AudioListener::setVolume(0.5f);
    // NaN is refused rather than clamped, and the 0.5 set before it stays.
    audio::AudioListener::setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.5f);
    EXPECT_TRUE(Logged("listener volume is not a number"));

    engine::Engine other;
    {
        engine::Engine::Scope s(other);
        EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.f);
        // Silencing the second engine must not reach the fixture's engine, which is current again
        // once the inner scope closes.
        audio::AudioListener::setVolume(0);
    }
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 0.5f);
}

}  // namespace

namespace {

// A windowed engine opens a real device; the test environment's dummy driver provides one.
TEST(MixerDevice, WindowedEngineOpensADeviceAndClosesItWithTheEngine) {
    // The final 0 means a driver already set in the environment wins. This has to happen before
    // the engine opens its device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::EngineConfig config;
    config.headless = false;
    // Held by pointer so that the test picks the moment of destruction; mixer must not be touched
    // after the reset.
    auto eng = std::make_unique<engine::Engine>(config);
    engine::Engine::Scope scope(*eng);
    auto& mixer = eng->Service<audio::Mixer>();
    ASSERT_TRUE(mixer.hasDevice());
    EXPECT_GE(mixer.deviceChannels(), 1);
    // Half a second is long enough that the voice is normally still active when the engine goes
    // away.
    EXPECT_NE(mixer.Play(AudioFixture::Clip("c", 0.5)), 0u);
    EXPECT_EQ(mixer.history().size(), 1u);
    eng.reset();  // closes the device while the callback may be mixing
}

}  // namespace
