// Network scene loading (single mode): the server moves every peer to a scene.
//
// LoadScene on the server: at the end of that frame every peer despawns the objects of its
// loaded scenes (the survivors of scene loads stay spawned), the engine unloads and destroys
// them and builds the new scene, and the server spawns the new scene's in-scene objects after
// they wake and before their first frame. A client handles no message that follows the load
// until it has built the scene itself, so it never hears of the new scene's objects before it
// has them; their spawns arrive with the load and bind before their first frame.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/scene.h"
#include "platform/net/event.h"

namespace net {

class NetworkManager;

enum class SceneEventProgressStatus {
    Started,
    NotServer,             // only the server loads scenes over the network
    NotListening,          // the network is not running
    SceneNameInvalid,      // no scene is registered under that name
    UnsupportedMode,       // only single-mode loads travel over the network
    SceneEventInProgress,  // a load is already under way this frame
};

class NetworkSceneManager {
public:
    explicit NetworkSceneManager(NetworkManager& manager) : manager_(manager) {}

    // Server: loads `sceneName` on every peer; anything but Started is refused with a log.
    SceneEventProgressStatus LoadScene(const std::string& sceneName,
                                       engine::LoadSceneMode mode = engine::LoadSceneMode::Single);
    bool IsLoading() const { return !pending_.empty(); }

    // (client id, scene name) when a peer has built the scene: on the server for itself and
    // for each client that reports it, on a client for itself.
    Event<uint64_t, const std::string&> OnLoadComplete;

    // ---- used by the library ----
    const std::string& PendingScene() const { return pending_; }
    void OnEngineSceneLoaded(engine::Scene& scene);
    void Reset() { pending_.clear(); }
    uint64_t NextLoadId() { return ++loadSeq_; }

private:
    NetworkManager& manager_;
    std::string pending_;
    uint64_t loadSeq_ = 0;
};

}  // namespace net
