// The menu's online screens, built into the "Menu" scene by its builder:
//  - LobbyUI (object "LobbyUI") with the open-lobby button "ButtonOnline", the lobby panel
//    "LobbyPanel" (create "LobbyPanel/Window/ButtonCreate", code input "LobbyPanel/Window/InputCode",
//    join "LobbyPanel/Window/ButtonJoin", back "LobbyPanel/Window/ButtonBack"), the advert panel
//    "PanelAdsLobby" (watch "PanelAdsLobby/Window/ButtonWatch", close "PanelAdsLobby/Window/ButtonClose"),
//    the solo penguin "SinglePlayerPenguin", the time text "TextTimeRemaining";
//  - the in-lobby group "OnLobbyActivated" (title "GroupCodeAndShareButton/Text", room code, QR image,
//    share button, remaining time, watch-advert button, ready / unready buttons "ButtonReady",
//    "ButtonUnready", leave "ButtonLeaveRoom") driven by LobbyManager;
//  - the two lobby slots "MultiPlayerPenguin/Penguin1" and ".../Penguin2" (PenguinStatus, each on its
//    own in-scene network object, with name, ready mark, connection icon, slot button "ButtonKick" and
//    the skin preview "NewWrapper");
//  - PenguinStatusManager (in-scene network object "PenguinStatusManager") with the mode panel
//    "ChooseModePanel" (buttons "ButtonEndless", "ButtonAdventure", "ButtonVersus");
//  - the connection message panels "LobbyMessagePanel", "ConnectingPanel", "ConnectionMessagePanel",
//    "HostDisconnectPanel".
// Every element is laid out in the 540x960 portrait canvas; the menu may move the returned
// elements (their RectTransforms) to fit its own layout. Panels draw over the menu's content, so
// call this after building the menu's own elements on the same canvas.
#pragma once
#include "platform/engine/engine.h"

class LobbyUI;
class LobbyManager;
class PenguinStatusManager;
class PenguinStatus;
class LobbyMessageUI;
class ConnectingUI;
class ConnectionMessageUI;
class HostDisconnectUI;
namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui

namespace scenes {

struct LobbyScreens {
    engine::Ref<LobbyUI> lobbyUI;
    engine::Ref<LobbyManager> lobbyManager;
    engine::Ref<PenguinStatusManager> statusManager;
    engine::Ref<PenguinStatus> slot1, slot2;           // lobby slot 0 (host) and 1 (guest)
    engine::Ref<ui::Button> openLobbyButton;           // "ButtonOnline" on the main menu
    engine::Ref<engine::GameObject> singlePlayerPenguin;  // solo-look penguin the menu may move
    engine::Ref<ui::CanvasGroup> lobbyPanel, chooseModePanel;
    engine::Ref<LobbyMessageUI> lobbyMessage;
    engine::Ref<ConnectingUI> connecting;
    engine::Ref<ConnectionMessageUI> connectionMessage;
    engine::Ref<HostDisconnectUI> hostDisconnect;
};

// Builds the online screens under `canvas` (the menu's 540x960 canvas) in the scene being built.
LobbyScreens BuildLobbyScreens(engine::GameObject& canvas);

}  // namespace scenes
