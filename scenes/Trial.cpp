// "Trial": one endless run with a skin the player does not own yet, opened from the penguin shop
// after a rewarded advert. The run controller gives it its own end (no save, back to the menu).
#include "platform/engine/engine.h"
#include "scenes/register.h"
#include "scenes/run_scene.h"
#include "scenes/ui_kit.h"

namespace scenes {

void RegisterTrial(engine::Engine& engine) {
    if (engine.HasScene("Trial")) return;
    engine.RegisterScene("Trial", [] {
        BuildRunScene({.name = "Trial", .sky = palette::kSky, .skyTint = {0.92f, 0.96f, 1, 1}});
    });
}

}  // namespace scenes
