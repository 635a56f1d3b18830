/*
 * Forwards the global volume to the Mixer service of the current engine, looked up on each call,
 * so a volume set while no engine is current is lost.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace audio {

float AudioListener::volume() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->Service<Mixer>().listenerVolume() : 1.f;
}

void AudioListener::setVolume(float volume) {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) {
        engine::LogError("audio: no current engine; listener volume unchanged");
        return;
    }
    e->Service<Mixer>().setListenerVolume(volume);
}

}  // namespace audio
