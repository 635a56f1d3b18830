// LobbyUI: the online part of the menu. It opens the lobby panel (create a room, join by code)
// only while online play time is left ("mpTimeLeft", seconds, enciphered store) and otherwise
// offers an advert that grants time; it shows the remaining time once a second, switches the
// menu between its solo look and its in-lobby look, closes the lobby on request and, every
// 5 seconds and when the menu is entered again with a lobby open, asks the lobby service to
// reconnect a broken network link.
#pragma once
#include <string>

#include "platform/engine/engine.h"

class PenguinMultiplayerLobby;

namespace ui {
class Button;
class CanvasGroup;
class InputField;
class Text;
}  // namespace ui

class LobbyUI : public engine::Component {
public:
    static engine::Instance<LobbyUI> Instance;

    // Seconds between two checks of the network link while a lobby is open.
    static constexpr float RECONNECT_CHECK_INTERVAL = 5.0f;
    // Online time granted by a watched rewarded advert / by the interstitial fallback (minutes).
    static constexpr int kRewardedGrantMinutes = 10;
    static constexpr int kFallbackGrantMinutes = 3;

    engine::Ref<ui::CanvasGroup> lobbyPanel;            // create, join, code input
    engine::Ref<ui::Button> openLobbyButton;            // opens the lobby panel or the advert panel
    engine::Ref<engine::GameObject> panelAdsLobby;      // offered when no time is left
    engine::Ref<engine::GameObject> panelTimeRunningOut;  // scene content only
    engine::Ref<ui::Text> textTimeRemaining;            // solo look
    engine::Ref<ui::Text> textTimeRemainingOnLobbyActivated;  // in-lobby look
    engine::Ref<ui::Button> backButton;                 // closes the lobby
    engine::Ref<ui::Button> createLobby;
    engine::Ref<ui::InputField> joinCodeInputField;
    engine::Ref<ui::Button> joinLobby;
    engine::Ref<engine::GameObject> penguin1, penguin2;  // the two lobby player slots
    engine::Ref<ui::Button> watchAdsLobby;              // in-lobby "watch an advert"
    engine::Ref<ui::Text> textConsole;                  // scene content only
    engine::Ref<engine::GameObject> singlePlayerPenguin;  // solo look
    engine::Ref<engine::GameObject> multiPlayerPenguin;   // in-lobby look
    engine::Ref<engine::GameObject> onlobbyActivated;     // in-lobby group; holds "GroupCodeAndShareButton/Text"

    float elapsed = 1;            // seconds towards the next one-second check (first frame checks)
    bool adWatched = false;       // an advert granted time since the advert panel last opened
    float reconnectCheckTimer = 0;

    // Starts after the lobby slots, so they have started (and listen) before the solo look
    // switches their group off.
    int ExecutionOrder() const override { return 100; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Fades the lobby panel in (1) or out (0) over 0.2 s; it takes input exactly when shown.
    void ShowUI(bool isShow);
    // true: the in-lobby look; false: the solo look.
    void SingleOrMultiPenguin(bool isSingle);
    // Opens the lobby panel while time is left, the advert panel otherwise.
    void DecidedMultiOrAds();
    // Shows a rewarded advert (or the interstitial fallback) that grants online time.
    // onLobby false: the player is inside a lobby (relay repairs are held back meanwhile).
    void RemoveAds(bool onLobby);
    void HandleRewardedAds(bool isLobby);
    // Refreshes the remaining-time texts and the in-lobby advert button.
    void CheckTextAds();
    void CheckAndAttemptReconnection();
    void CloseLobby();
    void JoinLobby();
    void ShowJoinUI();
    void ClosePanelYourTimeOut();

    // "Time Remaining MM:SS" for a budget in seconds (hours dropped, fractions cut off).
    static std::string TimeRemainingText(float seconds);
    // The application's version string shown in the in-lobby title.
    static std::string AppVersion();

private:
    void OnJoinFailedHandler();
    // The lobby service whose OnJoinFailed this screen listens to, and the listener's id.
    engine::Ref<PenguinMultiplayerLobby> joinFailedSource_;
    int joinFailedListener_ = 0;
};
