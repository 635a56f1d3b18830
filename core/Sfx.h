// Short sound effects by clip index from one audio source; clips 8 and 9 at a random pitch.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace audio {
class AudioClip;
class AudioSource;
}  // namespace audio

class Sfx : public engine::Component {
public:
    static engine::Instance<Sfx> sfx;

    engine::Ref<audio::AudioSource> aud;
    bool splash = false;
    std::vector<std::shared_ptr<audio::AudioClip>> clips;

    void Start() override;
    void PlayClip(int i);
    // Answers `splash`, whatever the index.
    bool IsPlayingSFX(int index) const;

private:
    engine::Routine ClearSplash();
    engine::RoutineId splashRoutine_ = 0;
    // Pitch draws keep off the shared generator, so two online peers seeded alike stay alike.
    engine::RandomGenerator pitchRandom_{0x5f0c3a1du};
};
