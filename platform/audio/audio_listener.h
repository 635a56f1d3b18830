// The listener of the current engine: the global volume of everything that plays.
#pragma once

namespace audio {

class AudioListener {
  public:
    // Global volume 0..1 of the current engine's mixer (1 when no engine is current).
    static float volume();
    // Sets it, clamped to 0..1; 0 mutes every sound of the current engine.
    static void setVolume(float volume);
};

}  // namespace audio
