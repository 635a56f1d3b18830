// Scene loads by the name of a Loader::Scene value.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class Loader {
public:
    enum class Scene { FirstScene = 0, Menu = 1, Lobby = 2, CharacterSelection = 3, Trial = 4, Endless = 5,
                       Adventure = 6, Versus = 7, Shop = 8, Multiplayer = 9 };

    // Read only by LoaderCallback.
    static engine::PerEngine<Scene> targetScene;

    // The scene name a value stands for (its member name).
    static std::string SceneName(Scene scene);
    // Plain load of the scene named after `scene`.
    static void Load(Scene scene);
    static void LoaderCallback();
    // The server loads the scene for itself and every connected client, replacing the current one.
    // Answers false (logged) when this peer is not a listening server or the name is unknown.
    static bool LoadNetworkScene(Scene scene);
    static bool LoadNetworkScene(const std::string& scene);
};
