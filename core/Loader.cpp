/*
 * Turns Scene values into scene names and loads them, either on this device or through the network
 * manager for every peer. Plain loads report nothing back, while a network load answers whether it
 * was started.
 */
#include "core/Loader.h"

#include "platform/net/network_manager.h"
#include "platform/net/scene_manager.h"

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
    // Reached only by a value outside the enum, such as a cast 10.
    return "Menu";
}

void Loader::Load(Scene scene) { engine::SceneManager::LoadScene(SceneName(scene)); }

void Loader::LoaderCallback() { engine::SceneManager::LoadScene(SceneName(targetScene.get())); }

bool Loader::LoadNetworkScene(Scene scene) { return LoadNetworkScene(SceneName(scene)); }

bool Loader::LoadNetworkScene(const std::string& scene) {
    net::NetworkManager* m = engine::Engine::Current().FindService<net::NetworkManager>();
    // The null test must come first, as the other two use the manager.
    if (!m || !m->IsListening() || !m->IsServer()) {
        engine::LogError("Loader.LoadNetworkScene: only a running server loads scenes for every peer");
        return false;
    }
    // True means the load has begun, not that it has finished on any peer.
    return m->SceneManager().LoadScene(scene, engine::LoadSceneMode::Single) == net::SceneEventProgressStatus::Started;
}
