#include "core/Loader.h"

engine::PerEngine<Loader::Scene> Loader::targetScene;

std::string Loader::SceneName(Scene scene) {
    switch (scene) {
        case Scene::FirstScene: return "FirstScene";
        case Scene::Menu: return "Menu";
        case Scene::Lobby: return "Lobby";
        case Scene::CharacterSelection: return "CharacterSelection";
        case Scene::Trial: return "Trial";
        case Scene::Endless: return "Endless";
        case Scene::Adventure: return "Adventure";
        case Scene::Versus: return "Versus";
        case Scene::Shop: return "Shop";
        case Scene::Multiplayer: return "Multiplayer";
    }
    return "Menu";
}

void Loader::Load(Scene scene) { engine::SceneManager::LoadScene(SceneName(scene)); }

void Loader::LoaderCallback() { engine::SceneManager::LoadScene(SceneName(targetScene.get())); }
