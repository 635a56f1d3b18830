/*
 * Composes the game's sound effects and logo sound from synthesizer notes and noise bursts, then
 * registers them as audio clips. Each recipe opens a silent buffer of the clip's full length,
 * layers notes and bursts into it and passes it to Make(), which sets the level and wraps the
 * samples. BuildSoundClips() fixes the order of the effects, and RegisterSounds() turns each
 * position into a resource path, so a clip's place in that list is its public number. Noise seeds
 * are constants, which makes every build of a clip repeat the same samples.
 */
#include "assets/sounds.h"

#include <cstdio>
#include <functional>
#include <string>

#include "assets/sound_synth.h"
#include "platform/engine/resources.h"

namespace assets {
namespace {

using synth::Midi;
using synth::NoiseBurst;
using synth::Note;
using synth::Wave;

// Takes the samples by value so recipes can move their buffer in. Finish() rescales the whole mix
// to `peak`, which means the amp values inside a recipe only set the balance between its layers;
// to make a clip louder or quieter, change the peak given here.
std::shared_ptr<audio::AudioClip> Make(const char* name, std::vector<float> samples, float peak) {
    synth::Finish(samples, peak);
    return std::make_shared<audio::AudioClip>(name, std::move(samples));
}

// 0: a soft low "bop" falling an octave.
std::shared_ptr<audio::AudioClip> Back() {
    // The triangle layer runs about an octave below the sine and at half its amp, adding weight
    // under the tone. With a 0.05 s decay both have dropped to roughly 4% by the end of the 0.16 s
    // clip, so the closing release is barely heard.
    auto b = synth::Silence(0.16f);
    synth::Add(b,
               Note{.duration = 0.16f, .freq = 520, .freqEnd = 250, .amp = 0.6f, .decay = 0.05f});
    synth::Add(b, Note{.duration = 0.16f,
                       .freq = 260,
                       .freqEnd = 130,
                       .amp = 0.3f,
                       .wave = Wave::Triangle,
                       .decay = 0.05f});
    return Make("back", std::move(b), 0.75f);
}

// 1: a bright bell strum (C6 E6 G6) with a metallic "ching" on top.
std::shared_ptr<audio::AudioClip> Purchase() {
    auto b = synth::Silence(0.45f);
    // Starts are 35 ms apart, so the last note begins at 0.07 s and its 0.38 s end exactly at the
    // buffer's 0.45 s. Lengthening the notes or the spacing without the buffer would cut the ring
    // short. The 3.5 modulator ratio puts overtones between the harmonics, and the index fades
    // faster than the volume, so the strike is bright and the tail mellow.
    const int notes[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i)
        synth::Add(b, Note{.start = 0.035f * static_cast<float>(i),
                           .duration = 0.38f,
                           .freq = Midi(notes[i]),
                           .amp = 0.35f,
                           .decay = 0.14f,
                           .fmRatio = 3.5f,
                           .fmIndex = 1.6f,
                           .fmDecay = 0.08f});
    // Begins together with the third bell. The 6500 Hz centre is still under the filter's 7350 Hz
    // cap, so it is used as written.
    synth::Noise noise(101);
    synth::Add(b,
               NoiseBurst{.start = 0.07f,
                          .duration = 0.12f,
                          .amp = 0.25f,
                          .decay = 0.03f,
                          .cutoff = 6500,
                          .bandPass = true,
                          .resonance = 0.3f},
               noise);
    return Make("purchase", std::move(b), 0.8f);
}

// 2: a quiet short blip with a small downward bend.
std::shared_ptr<audio::AudioClip> Blip() {
    // Peak 0.45 in Make() is what keeps this one quiet next to most of the others; the 0.5 amp has
    // no effect on loudness since it is the only layer.
    auto b = synth::Silence(0.07f);
    synth::Add(b, Note{.duration = 0.07f,
                       .freq = 1040,
                       .freqEnd = 820,
                       .amp = 0.5f,
                       .attack = 0.002f,
                       .decay = 0.025f});
    return Make("blip", std::move(b), 0.45f);
}

// 3: "go": a glide up into a bright octave stab, over a rising breath of noise.
std::shared_ptr<audio::AudioClip> Start() {
    auto b = synth::Silence(0.55f);
    // The glide ends at 1050 Hz, close to C6 (about 1046.5 Hz), so it runs into the pitch of the
    // stab. The 0.2 s attack makes it swell for most of its length. It stops at 0.25 s, and its 10
    // ms release overlaps the stab's start at 0.24 s, which leaves no gap.
    synth::Add(b, Note{.duration = 0.25f,
                       .freq = 300,
                       .freqEnd = 1050,
                       .amp = 0.3f,
                       .wave = Wave::Triangle,
                       .attack = 0.2f,
                       .decay = 0.2f});
    // C6 carries the stab and C7 adds brightness at less than half its amp. Both last 0.31 s from
    // 0.24 s, filling the buffer to 0.55 s.
    for (int n : {84, 96})
        synth::Add(b, Note{.start = 0.24f,
                           .duration = 0.31f,
                           .freq = Midi(n),
                           .amp = n == 84 ? 0.45f : 0.2f,
                           .wave = Wave::SoftSquare,
                           .attack = 0.003f,
                           .decay = 0.09f,
                           .vibratoHz = 7,
                           .vibratoDepth = 0.005f});
    synth::Noise noise(303);
    // The attack takes 0.22 of the 0.26 s, so the noise builds while its band climbs from 500 to
    // 4000 Hz, then dies away just after the stab enters.
    synth::Add(b,
               NoiseBurst{.duration = 0.26f,
                          .amp = 0.35f,
                          .attack = 0.22f,
                          .decay = 0.05f,
                          .cutoff = 500,
                          .cutoffEnd = 4000,
                          .bandPass = true,
                          .resonance = 0.5f},
               noise);
    return Make("start", std::move(b), 0.75f);
}

// 4: a bright two-note chime, E6 then B6, with a glassy overtone.
std::shared_ptr<audio::AudioClip> Pickup() {
    auto b = synth::Silence(0.34f);
    // The first note lasts 0.09 s and the second starts at 0.075 s, so they overlap by 15 ms and
    // the chime has no hole in the middle. The whole-number ratio of 2 keeps the overtones in tune
    // with each note. The second note ends at 0.075 + 0.265 = 0.34 s, the buffer length.
    synth::Add(b, Note{.duration = 0.09f,
                       .freq = Midi(88),
                       .amp = 0.5f,
                       .attack = 0.002f,
                       .decay = 0.06f,
                       .fmRatio = 2,
                       .fmIndex = 0.8f,
                       .fmDecay = 0.05f});
    synth::Add(b, Note{.start = 0.075f,
                       .duration = 0.265f,
                       .freq = Midi(95),
                       .amp = 0.55f,
                       .attack = 0.002f,
                       .decay = 0.09f,
                       .fmRatio = 2,
                       .fmIndex = 0.8f,
                       .fmDecay = 0.06f});
    return Make("pickup", std::move(b), 0.8f);
}

// 5: a quick rising arpeggio G5 C6 E6 G6.
std::shared_ptr<audio::AudioClip> Score() {
    auto b = synth::Silence(0.4f);
    const int notes[] = {79, 84, 88, 91};
    // Notes start every 60 ms but last 90 ms, so neighbours overlap. The fourth begins at 0.18 s
    // and gets the remaining 0.22 s with a slower decay, letting the top note ring as the end of
    // the run.
    for (int i = 0; i < 4; ++i) {
        const float at = 0.06f * static_cast<float>(i);
        synth::Add(b, Note{.start = at,
                           .duration = i == 3 ? 0.4f - at : 0.09f,
                           .freq = Midi(notes[i]),
                           .amp = 0.45f,
                           .wave = Wave::Triangle,
                           .attack = 0.003f,
                           .decay = i == 3 ? 0.08f : 0.05f});
    }
    return Make("score", std::move(b), 0.75f);
}

// 6: a soft airy whoosh: band-passed noise sweeping up and fading.
std::shared_ptr<audio::AudioClip> Whoosh() {
    auto b = synth::Silence(0.4f);
    // Nothing tonal is added, so the envelope and the sweep shape the whole sound. It swells for
    // 0.16 s and then falls to about 7% by the end. The glide is exponential: halfway through, the
    // band sits near 950 Hz, not at the arithmetic middle of 350 and 2600.
    synth::Noise noise(606);
    synth::Add(b,
               NoiseBurst{.duration = 0.4f,
                          .amp = 0.8f,
                          .attack = 0.16f,
                          .decay = 0.09f,
                          .cutoff = 350,
                          .cutoffEnd = 2600,
                          .bandPass = true,
                          .resonance = 0.6f},
               noise);
    return Make("whoosh", std::move(b), 0.45f);
}

// 7: a springy rising sweep, with a fifth above for body.
std::shared_ptr<audio::AudioClip> Jump() {
    auto b = synth::Silence(0.22f);
    // The 28 Hz vibrato gives about six wobbles in 0.22 s, which is the spring in the sound. Only
    // this layer has it.
    synth::Add(b, Note{.duration = 0.22f,
                       .freq = 260,
                       .freqEnd = 900,
                       .amp = 0.5f,
                       .attack = 0.003f,
                       .decay = 0.16f,
                       .vibratoHz = 28,
                       .vibratoDepth = 0.015f});
    // 390/260 and 1350/900 are both 1.5, and both glides are exponential over the same time, so
    // the layer stays a fifth above throughout. Change the two pairs of frequencies together.
    synth::Add(b, Note{.duration = 0.22f,
                       .freq = 390,
                       .freqEnd = 1350,
                       .amp = 0.18f,
                       .wave = Wave::Triangle,
                       .attack = 0.003f,
                       .decay = 0.12f});
    return Make("jump", std::move(b), 0.75f);
}

// 8: a splash: a burst of noise whose low-pass closes, plus a few falling droplets.
std::shared_ptr<audio::AudioClip> Splash() {
    auto b = synth::Silence(0.5f);
    // One generator serves both the burst and the droplets. The burst draws one value per sample,
    // 22050 for 0.5 s, before the droplets draw theirs, so altering its length or the order of the
    // calls also moves and retunes every droplet.
    synth::Noise noise(808);
    synth::Add(b,
               NoiseBurst{.duration = 0.5f,
                          .amp = 1.0f,
                          .attack = 0.004f,
                          .decay = 0.13f,
                          .cutoff = 5500,
                          .cutoffEnd = 350,
                          .resonance = 0.9f},
               noise);
    for (int i = 0; i < 5; ++i) {
        // Droplets start between 0.04 and 0.32 s and last 0.05 s, so the latest is over by 0.37 s,
        // inside the buffer. The time is drawn before the pitch, in separate statements, which
        // keeps the sequence of draws fixed.
        const float at = 0.04f + 0.28f * noise.Unit();
        const float f = 1100 + 1300 * noise.Unit();
        synth::Add(b, Note{.start = at,
                           .duration = 0.05f,
                           .freq = f,
                           .freqEnd = f * 0.6f,
                           .amp = 0.12f,
                           .attack = 0.002f,
                           .decay = 0.015f});
    }
    return Make("splash", std::move(b), 0.8f);
}

// 9: a crisp tap: a falling click with a puff of noise.
std::shared_ptr<audio::AudioClip> Tap() {
    auto b = synth::Silence(0.05f);
    // The 3 ms fade-in from Finish() also covers this 1 ms attack, so the heard onset is gentler
    // than the value suggests.
    synth::Add(b, Note{.duration = 0.05f,
                       .freq = 1500,
                       .freqEnd = 1000,
                       .amp = 0.6f,
                       .attack = 0.001f,
                       .decay = 0.012f});
    synth::Noise noise(909);
    // At 12 ms the burst is short enough for Envelope() to use a quarter of its length, 3 ms, as
    // the release in place of the usual 10 ms.
    synth::Add(b,
               NoiseBurst{.duration = 0.012f,
                          .amp = 0.4f,
                          .attack = 0.0005f,
                          .decay = 0.003f,
                          .cutoff = 3000,
                          .bandPass = true},
               noise);
    return Make("tap", std::move(b), 0.7f);
}

// 10: a gentle falling pair, G5 then D5.
std::shared_ptr<audio::AudioClip> Close() {
    auto b = synth::Silence(0.24f);
    synth::Add(b, Note{.duration = 0.1f,
                       .freq = Midi(79),
                       .amp = 0.5f,
                       .wave = Wave::Triangle,
                       .decay = 0.06f});
    // Enters 10 ms before the first note ends, during its release. It starts on D5 and sinks a
    // semitone to C sharp 5, giving the pair a drooping finish.
    synth::Add(b, Note{.start = 0.09f,
                       .duration = 0.15f,
                       .freq = Midi(74),
                       .freqEnd = Midi(73),
                       .amp = 0.5f,
                       .wave = Wave::Triangle,
                       .decay = 0.07f});
    return Make("close", std::move(b), 0.7f);
}

// 11: sparkling inharmonic bells tumbling down from E7, with a glitter of noise.
std::shared_ptr<audio::AudioClip> Gem() {
    auto b = synth::Silence(0.55f);
    // E7, C7, G6, then back up to C7.
    const int notes[] = {100, 96, 91, 96};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.055f * static_cast<float>(i);
        // Each bell rings from its own start to the end of the clip: the fourth starts at 0.165 s
        // and gets 0.385 s. The 1.41 ratio is far from a whole number, so the overtones clash
        // slightly like struck metal, and the strong starting index of 2.2 fades first.
        synth::Add(b, Note{.start = at,
                           .duration = 0.55f - at,
                           .freq = Midi(notes[i]),
                           .amp = 0.3f,
                           .attack = 0.001f,
                           .decay = 0.12f,
                           .fmRatio = 1.41f,
                           .fmIndex = 2.2f,
                           .fmDecay = 0.07f});
    }
    synth::Noise noise(1111);
    synth::Add(b,
               NoiseBurst{.duration = 0.3f,
                          .amp = 0.12f,
                          .decay = 0.1f,
                          .cutoff = 7000,
                          .bandPass = true,
                          .resonance = 0.2f},
               noise);
    return Make("gem", std::move(b), 0.75f);
}

// 12: a little fanfare: G5 C6 E6 leading into a held, shimmering C major chord.
std::shared_ptr<audio::AudioClip> Reward() {
    auto b = synth::Silence(0.78f);
    // The three lead notes start 80 ms apart and last 0.1 s each. The last ends at 0.26 s, 20 ms
    // after the chord enters at 0.24 s, so the run flows into it.
    const int lead[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i)
        synth::Add(b, Note{.start = 0.08f * static_cast<float>(i),
                           .duration = 0.1f,
                           .freq = Midi(lead[i]),
                           .amp = 0.35f,
                           .wave = Wave::SoftSquare,
                           .attack = 0.004f,
                           .decay = 0.08f});
    // C6, E6, G6 and C7, all starting together. Their 20 ms attack is softer than the lead's, and
    // a decay of 0.3 s over 0.54 s makes the chord sound held. Four voices at amp 0.2 sum to about
    // the strength of the lead; the final level comes from Make().
    const int chord[] = {84, 88, 91, 96};
    for (int n : chord)
        synth::Add(b, Note{.start = 0.24f,
                           .duration = 0.54f,
                           .freq = Midi(n),
                           .amp = 0.2f,
                           .wave = Wave::Triangle,
                           .attack = 0.02f,
                           .decay = 0.3f,
                           .vibratoHz = 6,
                           .vibratoDepth = 0.006f});
    return Make("reward", std::move(b), 0.8f);
}

// 13: a short woody tick for each wheel segment.
std::shared_ptr<audio::AudioClip> Tick() {
    auto b = synth::Silence(0.05f);
    // The modulator runs at half the note's frequency and follows its fall, placing overtones at
    // 0.5 and 1.5 times the pitch, which gives a knock rather than a clear tone. The index is
    // nearly gone after a few milliseconds.
    synth::Add(b, Note{.duration = 0.05f,
                       .freq = 2600,
                       .freqEnd = 1900,
                       .amp = 0.6f,
                       .attack = 0.0005f,
                       .decay = 0.006f,
                       .fmRatio = 0.5f,
                       .fmIndex = 1.5f,
                       .fmDecay = 0.004f});
    synth::Noise noise(1313);
    synth::Add(b,
               NoiseBurst{.duration = 0.006f,
                          .amp = 0.5f,
                          .attack = 0.0003f,
                          .decay = 0.002f,
                          .cutoff = 4500,
                          .bandPass = true,
                          .resonance = 0.4f},
               noise);
    return Make("tick", std::move(b), 0.65f);
}

}  // namespace

// The order here is a contract: position i becomes "Audio/sfx/<i>" in RegisterSounds() and matches
// the number in the comment above each recipe. Append new clips at the end, since inserting one
// renumbers all that follow. Every call synthesizes the clips anew.
std::vector<std::shared_ptr<audio::AudioClip>> BuildSoundClips() {
    return {Back(), Purchase(), Blip(), Start(), Pickup(), Score(),  Whoosh(),
            Jump(), Splash(),   Tap(),  Close(), Gem(),    Reward(), Tick()};
}

// A deep bell under a rising shimmer that opens into a wide C major chord.
std::shared_ptr<audio::AudioClip> BuildLogoSound() {
    auto b = synth::Silence(1.4f);
    // The bell on C3 spans the whole 1.4 s and holds the other layers together. A starting index
    // of 3 makes the strike rich, and the overtones fade in half the time the volume does.
    synth::Add(b, Note{.duration = 1.4f,
                       .freq = Midi(48),
                       .amp = 0.4f,
                       .attack = 0.005f,
                       .decay = 0.5f,
                       .fmRatio = 2,
                       .fmIndex = 3,
                       .fmDecay = 0.25f});
    // Rises from C5 to C6 and swells for 0.3 s, ending at 0.5 s, just after the chord's first note
    // has entered.
    synth::Add(b, Note{.duration = 0.5f,
                       .freq = Midi(72),
                       .freqEnd = Midi(84),
                       .amp = 0.15f,
                       .wave = Wave::Triangle,
                       .attack = 0.3f,
                       .decay = 0.1f});
    // C4, G4, C5, E5 and G5, spread from low to high. Each enters 40 ms after the one before and
    // is shortened by the same 40 ms, so all five end at 1.4 s: the last starts at 0.61 s and
    // lasts 0.79 s.
    const int chord[] = {60, 67, 72, 76, 79};
    for (int i = 0; i < 5; ++i)
        synth::Add(b, Note{.start = 0.45f + 0.04f * static_cast<float>(i),
                           .duration = 0.95f - 0.04f * static_cast<float>(i),
                           .freq = Midi(chord[i]),
                           .amp = 0.16f,
                           .attack = 0.03f,
                           .decay = 0.45f,
                           .vibratoHz = 5,
                           .vibratoDepth = 0.004f,
                           .fmRatio = 1,
                           .fmIndex = 0.6f,
                           .fmDecay = 0.3f});
    synth::Noise noise(4242);
    // With a start of 0.1 s and an attack of 0.35 s the noise peaks at 0.45 s, exactly when the
    // chord begins. Move these together if the chord's entry changes.
    synth::Add(b,
               NoiseBurst{.start = 0.1f,
                          .duration = 0.5f,
                          .amp = 0.25f,
                          .attack = 0.35f,
                          .decay = 0.05f,
                          .cutoff = 800,
                          .cutoffEnd = 6000,
                          .bandPass = true,
                          .resonance = 0.4f},
               noise);
    return Make("logo", std::move(b), 0.8f);
}

void RegisterSounds(engine::ResourceRegistry& registry) {
    const auto clips = BuildSoundClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        char path[32];
        // Two digits with a leading zero, so clip 0 is "Audio/sfx/00" and clip 13 is
        // "Audio/sfx/13". Such a path takes 13 bytes with its terminator, well inside the buffer.
        std::snprintf(path, sizeof path, "Audio/sfx/%02zu", i);
        registry.Register<audio::AudioClip>(path, clips[i]);
    }
    // Registered under a name of its own, outside the numbered list, so adding effects never
    // shifts it.
    registry.Register<audio::AudioClip>("Audio/logo", BuildLogoSound());
}

}  // namespace assets
