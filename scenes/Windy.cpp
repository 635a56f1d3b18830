// "Windy": the endless run under a stormy sky, where cracked floes join the dropping ones.
#include "platform/engine/engine.h"
#include "scenes/register.h"
#include "scenes/run_scene.h"

namespace scenes {

void RegisterWindy(engine::Engine& engine) {
    engine.RegisterScene("Windy", [] {
        BuildRunScene({.name = "Windy",
                       .sky = {0.42f, 0.52f, 0.62f, 1},
                       .skyTint = {0.72f, 0.78f, 0.86f, 1},
                       .fragileFloes = true});
    });
}

}  // namespace scenes
