// The four small panels of the lobby screen that tell the player how the connection goes:
// the lobby layer's progress texts, the overlay while a client connects, why a connection
// failed, and a guest's notice that the host is gone. Each lives on a canvas group and starts
// hidden; showing or hiding is immediate.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class PenguinMultiplayerLobby;
class PenguinMultiplayerManager;
namespace ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace ui

// The lobby layer's progress texts ("Creating lobby...", "Joining lobby...", ...).
class LobbyMessageUI : public engine::Component {
public:
    engine::Ref<ui::Text> messageTxt;
    engine::Ref<ui::Button> closeBtn;

    void Start() override;
    void OnDestroy() override;
    void ShowMessage(const std::string& message);
    void Show();
    void Hide();

private:
    engine::Ref<PenguinMultiplayerLobby> lobby_;
    engine::Ref<PenguinMultiplayerManager> roster_;
    int createdId_ = 0, createFailedId_ = 0, joinId_ = 0, recreatingId_ = 0, recreateFailedId_ = 0,
        joinFailedId_ = 0, failedToJoinId_ = 0, successId_ = 0;
    bool joinFailedAttached_ = false;
};

// Covers the screen while a client connects; hidden again when the connection fails or the
// room is shown.
class ConnectingUI : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;
    void Show();
    void Hide();

private:
    engine::Ref<PenguinMultiplayerManager> roster_;
    int tryingId_ = 0, failedId_ = 0, successId_ = 0;
};

// Why a connection failed: the network layer's reason, or "Failed to connect".
class ConnectionMessageUI : public engine::Component {
public:
    engine::Ref<ui::Text> messageTxt;
    engine::Ref<ui::Button> closeBtn;

    void Start() override;
    void OnDestroy() override;
    void Show();
    void Hide();

private:
    void OnFailedToJoinGame();
    engine::Ref<PenguinMultiplayerManager> roster_;
    int failedId_ = 0;
};

// Tells a guest that the host has gone and takes it back to the menu.
class HostDisconnectUI : public engine::Component {
public:
    static engine::Instance<HostDisconnectUI> Instance;

    engine::Ref<ui::Text> messageTxt;
    engine::Ref<ui::Button> playAgainBtn;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show();
    void Hide();
    // Shows "Host has disconnected!" (also when the lobby layer learns of it first).
    void ShowHostGone();

private:
    void Singleton_OnClientDisconnectCallback(uint64_t clientId);
    int disconnectId_ = 0;
    bool attached_ = false;
};
