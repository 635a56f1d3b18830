// PenguinStatusManager: the ready protocol of the lobby room and the host's choice of mode.
// A player asks to become ready or unready; the server records the state per client id (the
// sender of the request, never a payload value) and echoes it to every peer. When every
// connected client is ready and there are at least two, the host alone sees the mode panel,
// whose choice loads the run scene for both peers over the network. It also carries the two
// lobby-wide endings that the host triggers: closing the lobby for everyone and kicking the guest.
// Lives in the "Menu" scene on an in-scene network object.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/net/event.h"
#include "platform/net/network_behaviour.h"

namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui

class PenguinStatusManager : public net::NetworkBehaviour {
public:
    static engine::Instance<PenguinStatusManager> Instance;

    // Procedure ids on the wire.
    static constexpr uint32_t kSetPlayerReadyServerRpc = 1624238371u;
    static constexpr uint32_t kSetPlayerUnreadyServerRpc = 3542979884u;
    static constexpr uint32_t kSetPlayerReadyClientRpc = 1569856406u;
    static constexpr uint32_t kSetPlayerUnreadyClientRpc = 1542823854u;
    static constexpr uint32_t kTransferReadyStatusClientRpc = 2022461745u;
    static constexpr uint32_t kLobbyTutupClientRpc = 2007948599u;
    static constexpr uint32_t kDiKickSamaHostClientRpc = 1725763877u;

    // Seconds the mode panel takes to fade in.
    static constexpr float kPanelFadeSeconds = 0.2f;

    // Raised by the three echo procedures on every peer.
    net::Event<> OnReadyChanged;
    engine::Ref<ui::CanvasGroup> ChooseModePanel;  // hidden and not interactive in the scene
    engine::Ref<ui::Button> endlessMode, adventureMode, versusMode;
    // Ready state per client id; a missing id counts as not ready.
    std::map<uint64_t, bool> playerReadyDictionary;

    PenguinStatusManager();

    void Awake() override;
    void OnDestroy() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;

    // Guarded requests; the ready one shows a notice when a guard refuses, the unready one logs.
    void SetPlayerReady();
    void SetPlayerUnready();
    bool IsPlayerReady(uint64_t clientId) const;
    // Server only: moves a ready state to a new client id (a guest that reconnected).
    void TransferReadyStatus(uint64_t oldClientId, uint64_t newClientId);
    // Starts an adventure level by scene name: over the network when it runs, else locally.
    void LoadAdventureScene(const std::string& scene);

    // The mode buttons' actions.
    void ChooseEndless();
    void ChooseVersus();
    void ChooseAdventure();

    // Server-sent endings (the host calls them; they run on every peer).
    void LobbyTutupClientRpc();
    void DiKickSamaHostClientRpc();

    // Senders of the procedures above.
    void SetPlayerReadyServerRpc();
    void SetPlayerUnreadyServerRpc();
    void SetPlayerReadyClientRpc(uint64_t clientId);
    void SetPlayerUnreadyClientRpc(uint64_t clientId);
    void TransferReadyStatusClientRpc(uint64_t oldClientId, uint64_t newClientId, bool wasReady);

private:
    // Which guard refuses a request; empty when all pass.
    struct Refusal {
        std::string title, text, condition;
    };
    bool Guarded(Refusal& why) const;
    void OnReadyServer(uint64_t sender);
    void OnUnreadyServer(uint64_t sender);
    void OnReadyEcho(uint64_t clientId);
    void OnUnreadyEcho(uint64_t clientId);
    void OnTransferEcho(uint64_t oldClientId, uint64_t newClientId, bool wasReady);
    void OnLobbyTutup();
    void OnDiKickSamaHost();
    void ShowModePanel();
    void LeaveToMenu();

    int disconnectListener_ = 0;
    bool listeningDisconnects_ = false;
};
