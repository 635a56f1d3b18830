// AudioSource on a headless engine: own voice vs one-shots, pitch per voice, lifetime.
#include <cmath>

#include "audio_fixture.h"

namespace {

using AudioSourceTest = AudioFixture;

// Starts clips on sources, steps the engine in small frames and reads the outcome from the mixer,
// which holds the sounding voices and a history of those started. A source has one voice of its
// own, started by Play, and can have several one-shots beside it. The tests pin down which
// settings reach a voice already sounding, which events end it, and that isPlaying covers both
// kinds.
TEST_F(AudioSourceTest, OneShotKeepsThePitchOfItsStartWhileThePlayVoiceFollowsTheSource) {
    auto* src = Source();
    src->setPitch(1.5f);
    src->PlayOneShot(Clip("fast", 0.3));  // 0.2 s at 1.5
    src->setPitch(0.5f);
    src->PlayOneShot(Clip("slow", 0.3));  // 0.6 s at 0.5
    for (int i = 0; i < 25; ++i) eng.Step(0.01);
    // Had the first one-shot followed the new pitch it would still be sounding.
    EXPECT_EQ(mixer.activeVoiceCount(), 1);
    // Play was never called, so a sounding one-shot alone makes the source count as playing.
    EXPECT_TRUE(src->isPlaying());
    // Brings the total to 0.61 s, just past the 0.6 s of the slow one-shot.
    for (int i = 0; i < 36; ++i) eng.Step(0.01);
    EXPECT_FALSE(src->isPlaying());
    // The history keeps voices that have ended, in the order they started.
    auto h = mixer.history();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_FLOAT_EQ(h[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(h[1].pitch, 0.5f);

    // The source's own voice does follow: 0.1 s at 1, then the remaining 0.3 s at 3.
    src->setPitch(1);
    src->setClip(Clip("own", 0.4));
    src->Play();
    for (int i = 0; i < 10; ++i) eng.Step(0.01);
    src->setPitch(3);
    // The tolerance is one 0.01 s frame plus rounding, since an end is only noticed at a frame
    // boundary.
    EXPECT_NEAR(SecondsWhile([&] { return src->isPlaying(); }), 0.1, 0.0101);
}

TEST_F(AudioSourceTest, PlayRestartsTheOwnVoiceAndOneShotsOverlap) {
    auto* src = Source();
    src->setClip(Clip("loop", 0.5));
    src->Play();
    src->Play();
    EXPECT_EQ(mixer.activeVoiceCount(), 1);
    src->PlayOneShot(Clip("a", 0.5));
    src->PlayOneShot(Clip("a", 0.5));
    EXPECT_EQ(mixer.activeVoiceCount(), 3);
    auto h = mixer.history();
    // Four starts but three sounding voices: the second Play replaced the first, while the
    // one-shots were added.
    ASSERT_EQ(h.size(), 4u);
    EXPECT_FALSE(h[0].oneShot);
    EXPECT_TRUE(h[3].oneShot);
    for (auto& r : h) EXPECT_EQ(r.sourceId, src->instanceId());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    // Stop ends the one-shots as well as the own voice.
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, OneShotVolumeIsSourceVolumeTimesScale) {
    auto* src = Source();
    src->setVolume(0.8f);
    src->PlayOneShot(Clip("a", 0.1), 0.5f);
    src->PlayOneShot(Clip("b", 0.1), 4.f);
    auto h = mixer.history();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_FLOAT_EQ(h[0].volume, 0.4f);
    // 0.8 times 4 is 3.2, which is limited to 1.
    EXPECT_FLOAT_EQ(h[1].volume, 1.f);
}

TEST_F(AudioSourceTest, LoopingVoiceSoundsUntilStoppedOrTheLoopIsCleared) {
    auto* src = Source();
    src->setClip(Clip("hum", 0.1));
    src->setLoop(true);
    src->Play();
    // 0.5 s is five rounds of the 0.1 s clip.
    for (int i = 0; i < 50; ++i) eng.Step(0.01);
    EXPECT_TRUE(src->isPlaying());
    src->setLoop(false);
    // Clearing the loop does not cut the voice off; it plays out its current round, at most one
    // clip length.
    EXPECT_LE(SecondsWhile([&] { return src->isPlaying(); }), 0.1 + 1e-6);
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoicesOnly) {
    auto* doomed = Source("doomed");
    auto* other = Source("other");
    doomed->setClip(Clip("own", 2));
    doomed->Play();
    doomed->PlayOneShot(Clip("shot", 2));
    other->PlayOneShot(Clip("shot", 2));
    ASSERT_EQ(mixer.activeVoiceCount(), 3);
    engine::Destroy(doomed->gameObject());
    eng.Step(0.01);
    // The clips last 2 s and only 0.01 s has passed, so the drop from 3 to 1 comes from the
    // destruction and not from clips ending.
    EXPECT_EQ(mixer.activeVoiceCount(), 1);
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceFallsSilentAndRefusesToPlay) {
    auto* src = Source();
    src->setClip(Clip("own", 2));
    src->Play();
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Drops the record of the first Play, so an empty history afterwards proves that neither
    // refused call started a voice.
    mixer.ClearHistory();
    src->Play();
    src->PlayOneShot(Clip("shot", 1));
    EXPECT_TRUE(mixer.history().empty());
    EXPECT_TRUE(Logged("disabled audio source of \"speaker\""));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
    auto* go = engine::GameObject::Create("jingle");
    // The object is inactive while the clip and the flag are set, so both are in place when
    // activation enables the source.
    go->SetActive(false);
    auto* src = go->AddComponent<audio::AudioSource>();
    src->setClip(Clip("jingle", 1));
    src->setPlayOnAwake(true);
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    ASSERT_EQ(mixer.history().size(), 1u);
    EXPECT_EQ(mixer.history()[0].clip, "jingle");
}

TEST_F(AudioSourceTest, MuteSilencesButKeepsTime) {
    auto* src = Source();
    src->setClip(Clip("own", 0.2));
    src->setMute(true);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // A muted voice takes the full 0.2 s to end, as an audible one would.
    EXPECT_NEAR(SecondsWhile([&] { return src->isPlaying(); }), 0.2, 0.0101);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOwnVoice) {
    auto* src = Source();
    src->setClip(Clip("first", 1));
    src->Play();
    src->PlayOneShot(Clip("shot", 1));
    src->setClip(Clip("second", 1));
    // Setting a clip ends the own voice but starts nothing; the new clip sounds only after the
    // next Play.
    EXPECT_EQ(mixer.activeVoiceCount(), 1);  // the one-shot goes on
    src->Play();
    EXPECT_EQ(mixer.history().back().clip, "second");
}

TEST_F(AudioSourceTest, BadInputIsLoggedAndIgnored) {
    auto* src = Source();
    src->Play();
    EXPECT_TRUE(Logged("without a clip"));
    src->PlayOneShot(nullptr);
    EXPECT_TRUE(mixer.history().empty());
    // NaN compares false with any limit, so an ordinary range check may let it through. The
    // setters keep the old value of 1 instead.
    src->setPitch(std::nanf(""));
    src->setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(src->pitch(), 1.f);
    EXPECT_FLOAT_EQ(src->volume(), 1.f);
    src->setVolume(3);
    EXPECT_FLOAT_EQ(src->volume(), 1.f);
}

TEST_F(AudioSourceTest, SourceBelongsToTheMixerOfItsOwnEngine) {
    auto other = std::make_unique<engine::Engine>();
    {
        // Makes the second engine current, so Source creates its object there. When the block
        // ends, the fixture's engine is current again.
        engine::Engine::Scope s(*other);
        auto* src = Source();
        src->setClip(Clip("own", 1));
        src->Play();
        EXPECT_TRUE(src->isPlaying());
        EXPECT_EQ(other->Service<audio::Mixer>().activeVoiceCount(), 1);
    }
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
    EXPECT_TRUE(mixer.history().empty());
    other.reset();  // its objects go before its mixer: the source stops its voices on teardown
}

}  // namespace
