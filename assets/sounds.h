// The game's sound effects, synthesized at start-up, and their resource paths.
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {
class ResourceRegistry;
}

namespace assets {

// Number of effect clips, indexed as the game plays them:
//  0 "back"     back, choice, landing, not enough      7 "jump"     a jump released
//  1 "purchase" purchase, hit                          8 "splash"   entering the water
//  2 "blip"     (unused slot)                          9 "tap"      a button tap
//  3 "start"    start of a run                        10 "close"    notice close, pause, fish
//  exchange 4 "pickup"   fish or gem picked up                 11 "gem"      gem exchange 5 "score"
//  a point scored                        12 "reward"   fortune wheel reward 6 "whoosh"   (unused
//  slot)                         13 "tick"     fortune wheel tick
inline constexpr int kSoundClipCount = 14;

// Builds the effect clips 0..13 (names above); the same samples on every call.
std::vector<std::shared_ptr<audio::AudioClip>> BuildSoundClips();
// Builds the logo sting "logo" played while the logo fills.
std::shared_ptr<audio::AudioClip> BuildLogoSound();
// Registers the effects as "Audio/sfx/00".."Audio/sfx/13" and the sting as "Audio/logo".
void RegisterSounds(engine::ResourceRegistry& registry);

}  // namespace assets
