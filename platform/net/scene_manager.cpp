/*
 * Moves the server and its clients to a new scene and keeps spawn messages in step with the load.
 * LoadScene checks a request, records it in pending_ and hands it to the engine;
 * OnEngineSceneLoaded finishes the job once the scene exists. The server then despawns the old
 * objects, announces the load and spawns the new ones, while a client reports back and works
 * through its waiting messages.
 */
#include "platform/net/scene_manager.h"

#include "platform/net/network_manager.h"

namespace net {

using engine::LogError;

SceneEventProgressStatus NetworkSceneManager::LoadScene(const std::string& sceneName, engine::LoadSceneMode mode) {
    NetworkManager& m = manager_;
    engine::Engine::Scope scope(m.engine_);
    std::string what = "LoadScene(\"" + sceneName + "\")";
    // Tested before the server check, so a stopped network answers NotListening whatever role it
    // had.
    if (!m.IsListening()) {
        LogError(what + ": the network is not running; refused");
        return SceneEventProgressStatus::NotListening;
    }
    if (!m.IsServer()) {
        LogError(what + ": only the server loads scenes over the network; refused");
        return SceneEventProgressStatus::NotServer;
    }
    if (mode != engine::LoadSceneMode::Single) {
        LogError(what + ": only single-mode loads travel over the network; refused");
        return SceneEventProgressStatus::UnsupportedMode;
    }
    if (!m.engine_.HasScene(sceneName)) {
        LogError(what + ": no scene is registered under that name; refused");
        return SceneEventProgressStatus::SceneNameInvalid;
    }
    if (!pending_.empty()) {
        LogError(what + ": the load of \"" + pending_ + "\" is under way; refused");
        return SceneEventProgressStatus::SceneEventInProgress;
    }
    // Set before the request, so IsLoading is already true while the engine handles it.
    pending_ = sceneName;
    m.engine_.RequestLoad(sceneName, engine::LoadSceneMode::Single, nullptr);
    return SceneEventProgressStatus::Started;
}

void NetworkSceneManager::OnEngineSceneLoaded(engine::Scene& scene) {
    NetworkManager& m = manager_;
    if (!m.listening_) return;
    if (!m.server_) {
        // Scenes the client loads for itself do not match the announced name and are ignored.
        if (m.clientLoading_.empty() || scene.name() != m.clientLoading_) return;
        m.clientLoading_.clear();
        SceneLoadedMsg ack{m.clientLoadId_, scene.name()};
        Writer w;
        ack.Encode(w);
        m.SendReliable(NetworkManager::ServerClientId, MessageKind::SceneLoaded, w);
        uint64_t gen = m.generation_;
        OnLoadComplete.Invoke(m.localClientId_, scene.name());
        // The spawns that came with the load bind now, before the scene's first frame.
        if (gen == m.generation_) m.ProcessClientInbox();
        return;
    }
    if (pending_.empty() || scene.name() != pending_) return;
    // Cleared before any hook runs, so a hook may start another load without being refused as in
    // progress.
    pending_.clear();
    // Objects spawned after the end of the frame that started the load are gone with the old scene.
    m.DespawnSceneObjectsForLoad();
    SceneLoadMsg msg{scene.name(), NextLoadId(), false};
    Writer w;
    msg.Encode(w);
    // Sent before the in-scene objects are spawned, so on the reliable channel each client hears
    // of the load ahead of the spawns that need it.
    for (uint64_t c : m.RemoteClients()) m.SendReliable(c, MessageKind::SceneLoad, w);
    uint64_t gen = m.generation_;
    m.SpawnInSceneObjects(&scene);
    // Spawn hooks can run user code that changes generation_; the event is then left out.
    if (gen == m.generation_) OnLoadComplete.Invoke(m.localClientId_, scene.name());
}

}  // namespace net
