/*
 * Fills an engine with the game's art, sounds, scenes and levels, resources first; the test ground
 * joins only in builds that define SNOWVAULT_DEVELOPER.
 */
#include "scenes/register.h"

#include "scenes/adventure_levels.h"

#include "assets/backdrop_art.h"
#include "assets/logo_art.h"
#include "assets/skins.h"
#include "assets/sounds.h"
#include "platform/engine/engine.h"

namespace scenes {

void RegisterResources(engine::Engine& engine) {
    auto& res = engine.resources();
    // The logo is the last resource registered below, so its presence shows that an earlier call
    // got through the whole list. Keep it last if entries are added.
    if (res.Has("Sprites/Logo")) return;
    assets::RegisterSounds(res);
    assets::RegisterArt(res);
    assets::RegisterBackdropArt(res);
    res.Register<render::Sprite>("Sprites/Logo", assets::DrawLogo());
}

void RegisterAll(engine::Engine& engine) {
    RegisterResources(engine);
    RegisterFirstScene(engine);
    RegisterMenu(engine);
#ifdef SNOWVAULT_DEVELOPER
    // The developers' test ground is not part of the game a player gets.
    RegisterPenguinTest(engine);
#endif
    RegisterEndless(engine);
    RegisterWindy(engine);
    RegisterMultiplayer(engine);
    RegisterShop(engine);
    RegisterClothes(engine);
    RegisterTrial(engine);
    RegisterTemplateLoop(engine);
    RegisterAdventureLevels(engine);
}

}  // namespace scenes
