// "Endless": the endless run over open water, for one player or two on one device.
#include "platform/engine/engine.h"
#include "scenes/register.h"
#include "scenes/run_scene.h"
#include "scenes/ui_kit.h"

namespace scenes {

void RegisterEndless(engine::Engine& engine) {
    engine.RegisterScene("Endless", [] {
        BuildRunScene({.name = "Endless", .sky = palette::kSky, .skyTint = engine::Color::white()});
    });
}

}  // namespace scenes
