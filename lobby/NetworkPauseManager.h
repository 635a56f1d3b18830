// NetworkPauseManager: a room-panel helper that remembers the room's join code and role and can
// drop the relay link before the app leaves the foreground (e.g. for the share sheet).
#pragma once
#include <string>

#include "platform/engine/engine.h"

class NetworkPauseManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> reconnectingPanel;
    std::string currentJoinCode;
    bool wasHost = false;

    // Copies the room code shown on the room panel and whether this device hosts.
    void SaveRelayData();
    // Shuts the network down when it hosts or runs as a client.
    void DisconnectFromRelay();

private:
    void ShowReconnectingUI(bool show);
};
