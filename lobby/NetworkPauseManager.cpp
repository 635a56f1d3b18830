/*
 * Remembers the shown room code and host role and shuts the network down on request; save before
 * disconnecting, because the role is read from the live network manager.
 */
#include "lobby/NetworkPauseManager.h"

#include "lobby/LobbyManager.h"
#include "platform/net/network_manager.h"
#include "platform/ui/text.h"

void NetworkPauseManager::SaveRelayData() {
    // Without a room panel or its code text, the previously saved join code stays.
    if (LobbyManager* room = LobbyManager::Instance.get())
        if (ui::Text* code = room->txtCodeRoom.get()) currentJoinCode = code->text();
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) wasHost = nm->IsHost();
    engine::LogInfo(engine::Format("Saved relay data: JoinCode={0}, WasHost={1}", currentJoinCode, wasHost));
}

void NetworkPauseManager::DisconnectFromRelay() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (nm && (nm->IsHost() || nm->IsClient())) {
        engine::LogInfo("Disconnecting from Relay before sharing");
        nm->Shutdown();
    }
}

void NetworkPauseManager::ShowReconnectingUI(bool show) {
    if (engine::GameObject* panel = reconnectingPanel.get()) panel->SetActive(show);
}
