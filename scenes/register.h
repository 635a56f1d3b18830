// Registers every scene, template and resource of the game on an engine.
#pragma once

namespace engine {
class Engine;
}

namespace scenes {

void RegisterAll(engine::Engine& engine);
// Fills the engine's resource registry once (art and sounds); later calls do nothing.
void RegisterResources(engine::Engine& engine);

void RegisterFirstScene(engine::Engine& engine);
void RegisterMenu(engine::Engine& engine);
// "PenguinTest": the two skinned penguins on ice over water, with the jump controls.
void RegisterPenguinTest(engine::Engine& engine);
void RegisterEndless(engine::Engine& engine);
void RegisterWindy(engine::Engine& engine);
// "Multiplayer": the online endless run (its coordinator and penguin spawners are network objects).
void RegisterMultiplayer(engine::Engine& engine);
// "Shop": the penguin shop (carousel and button stage).
void RegisterShop(engine::Engine& engine);
// "Clothes": the wardrobe (hats and glasses) and the currency exchange.
void RegisterClothes(engine::Engine& engine);
// "Trial": the one-run trial of a skin, an endless run for one player (kept when already registered).
void RegisterTrial(engine::Engine& engine);
// "Game" and "GameMenu": the loop of the simple tap game the penguin game grew from.
void RegisterTemplateLoop(engine::Engine& engine);

}  // namespace scenes
