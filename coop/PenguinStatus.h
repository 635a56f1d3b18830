// PenguinStatus: one lobby player slot of the room panel (slot 0 the lobby's first player, the
// host; slot 1 the second). It shows the player's name, a preview of the skin (the LoadSkin of
// its child "NewWrapper"), the ready mark and a connection icon, and gives the slot's button its
// role: close the lobby (host, own slot), kick the guest (host, guest slot) or leave (guest).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_variable.h"

class LoadSkin;
class PenguinMultiplayerLobby;
class PenguinMultiplayerManager;
class PenguinStatusManager;
namespace render {
struct Sprite;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class PenguinStatus : public net::NetworkBehaviour {
public:
    int playerIndex = 0;                          // the slot
    engine::Ref<engine::GameObject> readyText;    // the ready mark
    engine::Ref<ui::Text> txtName;
    engine::Ref<ui::Button> kickButton;
    engine::Ref<ui::Image> statusNetwork;         // connection icon
    std::shared_ptr<render::Sprite> wifiConnected, wifiDisconnect;
    // In the slot's replicated state; nothing writes or reads it.
    net::NetworkVariable<int32_t> currentSkin{1, net::NetworkVariableReadPermission::Everyone,
                                              net::NetworkVariableWritePermission::Owner};
    float timer = 0;                              // seconds since the last periodic refresh

    PenguinStatus();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Full refresh: name, skin, ready mark, button role, visibility, room-code group.
    void UpdatePlayer();
    // Name and skin refresh (run by the once-a-second tick).
    void HalfSecond();
    // Visibility by lobby size.
    void UpdatePenguinVisual2d();
    void SetNetworkStatus(bool isConnected);
    void Show();
    void Hide();
    // Client id of the first roster record with this sign-in id; none for an empty id or no match.
    std::optional<uint64_t> GetClientIdFromPlayerId(const std::string& playerId) const;

    // The preview's skin body (LoadSkin on the child "NewWrapper"), or null.
    LoadSkin* Preview() const;

private:
    void CharacterSelectReady_OnReadyChanged();
    void OnRosterChanged();
    void OnLobbyPlayerDataChanged();
    void SetButtonRole();
    int LobbyPlayerCount() const;

    engine::Ref<PenguinMultiplayerManager> rosterSource_;
    engine::Ref<PenguinStatusManager> readySource_;
    engine::Ref<PenguinMultiplayerLobby> lobbySource_;
    int rosterListener_ = 0, readyListener_ = 0, lobbyListener_ = 0;
};
