// The room panel and the connection message panels, and the lobby screen's close, join-failure
// and return paths, on devices in the menu (signed in against an in-process snowvault-server).
#include <gtest/gtest.h>

#include "platform/sdk/share.h"
#include "tests/coop/ready_fixture.h"

namespace lobbyroom {
namespace {

// Raises lobby and roster events or taps buttons on simulated devices, then checks what the panels
// show, which scene is loaded and what the lobby service still lists. The message panels are
// judged by their canvas group's alpha (0 hidden, 1 shown), the room and solo views by whether
// their objects are active. Tests with two players mostly start from a shared helper that builds a
// connected host and guest. The last tests reload the menu with different mixes of lobby flag,
// open lobby and running network, which decide between showing the room, going solo and
// reconnecting.
constexpr const char* kMessage = "Canvas/LobbyMessagePanel";
constexpr const char* kConnecting = "Canvas/ConnectingPanel";
constexpr const char* kFailure = "Canvas/ConnectionMessagePanel";
constexpr const char* kHostGone = "Canvas/HostDisconnectPanel";
constexpr const char* kCodeGroup = "Canvas/OnLobbyActivated/GroupCodeAndShareButton";

class PanelsTest : public LobbyRoomTest {
protected:
    // Answers -1 when the path has no canvas group, so a wrong path fails a check for hidden (0)
    // as well as one for shown (1).
    float Alpha(Device& d, const std::string& path) {
        auto* g = d.Get<ui::CanvasGroup>(path);
        return g ? g->alpha() : -1;
    }
    // A missing group also answers false, so a false result proves a panel hidden only together
    // with an Alpha check.
    bool TakesInput(Device& d, const std::string& path) {
        auto* g = d.Get<ui::CanvasGroup>(path);
        return g && g->interactable() && g->blocksRaycasts();
    }
    // Builds a connected pair: the host opens a lobby and starts hosting before the guest joins,
    // first the lobby and then the network session. A fatal assertion in here ends only this
    // helper, not the calling test, so when a test fails look at the first failure reported.
    void Room() {
        host_ = &AddDevice("host", "Hana", 0);
        guest_ = &AddDevice("guest", "Gus", 1);
        ASSERT_TRUE(OpenLobby(*host_, "Hana", 0));
        Host(*host_);
        ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 1));
        ASSERT_TRUE(Join(*guest_, *host_));
        Step(3);
    }
    // Searches the whole lobby listing as text, so it works for a lobby id and a player id alike.
    // It asks the server rather than a device, which shows that a removal really reached the
    // service.
    bool OnService(const std::string& text) {
        return http->Call("GET", "/admin/lobbies").body.dump().find(text) != std::string::npos;
    }
    // Null until Room() or the test itself sets them; the tests with a single device leave both
    // null.
    Device* host_ = nullptr;
    Device* guest_ = nullptr;
};

struct MessageCase {
    const char* name;
    // A pointer to member, because the table is built before any device exists; the test binds it
    // to its own device's lobby with ->*.
    net::Event<> PenguinMultiplayerLobby::*event;
    const char* text;
};

class LobbyMessages : public PanelsTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(LobbyMessages, EachLobbyEventShowsItsText) {
    Device& d = AddDevice("solo", "Sol", 0);
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 0);
    d.In([&] { (d.lobby()->*GetParam().event).Invoke(); });
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 1);
    EXPECT_TRUE(TakesInput(d, kMessage));
    EXPECT_EQ(d.Text(std::string(kMessage) + "/Window/MessageTxt"), GetParam().text);
    // Its close button hides it, once however often it was shown.
    d.In([&] { (d.lobby()->*GetParam().event).Invoke(); });
    // The event has fired twice by now. A panel that added its close handler on each showing
    // without removing the earlier one would count 2 here.
    EXPECT_EQ(d.Get<ui::Button>(std::string(kMessage) + "/Window/ButtonClose")->onClick.listenerCount(), 1);
    ASSERT_TRUE(d.Click(std::string(kMessage) + "/Window/ButtonClose"));
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 0);
    EXPECT_FALSE(TakesInput(d, kMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Events, LobbyMessages,
    ::testing::Values(MessageCase{"created", &PenguinMultiplayerLobby::OnCreatedLobbyJoined, "Creating lobby..."},
                      MessageCase{"create_failed", &PenguinMultiplayerLobby::OnCreatedLobbyFailed, "Failed to create lobby!"},
                      MessageCase{"join", &PenguinMultiplayerLobby::OnJoinLobby, "Joining lobby..."},
                      MessageCase{"recreating", &PenguinMultiplayerLobby::OnRecreatingLobbyJoined, "Refreshing the lobby..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelsTest, TheMessagePanelHidesOnAJoinFailureOrACompletedConnectionAndLeavesNoListener) {
    Device& d = AddDevice("solo", "Sol", 0);
    PenguinMultiplayerLobby* lobby = d.lobby();
    d.In([&] { lobby->OnJoinLobby.Invoke(); });
    d.In([&] { lobby->OnJoinFailed.Invoke(); });
    // The join message was showing with alpha 1, so this 0 comes from the failure event and not
    // from the panel's starting state.
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 0);
    d.In([&] { lobby->OnRecreatingLobbyJoined.Invoke(); });
    d.In([&] { lobby->OnRecreatingLobbyFailed.Invoke(); });
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 1);  // the failed recreation says nothing
    d.In([&] { d.roster()->OnLobbySuccessCreated.Invoke(); });
    EXPECT_FLOAT_EQ(Alpha(d, kMessage), 0);

    // Started while not host, destroyed while host: every listener goes with the panel.
    size_t joinFailed = lobby->OnJoinFailed.size(), success = d.roster()->OnLobbySuccessCreated.size();
    // The device becomes host between the panel's subscribing and its destruction. If the panel
    // chose which listeners to remove by asking whether it is host now, some would stay behind and
    // the sizes below would not drop.
    ASSERT_TRUE(OpenLobby(d, "Sol", 0));
    ASSERT_TRUE(d.In([&] { return d.lobby()->IsLobbyHost(); }));
    d.In([&] { engine::Destroy(d.Find(kMessage)); });
    Step();
    // Exactly one less: the panel had one listener on each event, and those of other objects
    // remain.
    EXPECT_EQ(lobby->OnJoinFailed.size(), joinFailed - 1);
    EXPECT_EQ(d.roster()->OnLobbySuccessCreated.size(), success - 1);
}

TEST_F(PanelsTest, ARefusedJoinHidesTheOverlayAndShowsTheRefusalReason) {
    host_ = &AddDevice("host", "Hana", 0);
    guest_ = &AddDevice("guest", "Gus", 1);
    // The host asks about joining clients; the roster refuses joins outside character selection.
    host_->nm.Config().ConnectionApproval = true;
    Host(*host_);
    // Starts the network client directly, without joining a lobby first, since the host here never
    // opened one; the refusal comes from the connection approval alone.
    guest_->In([&] { guest_->roster()->StartClient(); });
    EXPECT_FLOAT_EQ(Alpha(*guest_, kConnecting), 1);
    EXPECT_FALSE(TakesInput(*guest_, kConnecting));  // the overlay changes only its alpha
    // The refusal has to travel from host to guest, so the test steps until the failure panel is
    // fully shown. The overlay must be gone by that same moment, as the next check does not wait.
    ASSERT_TRUE(StepUntil([&] { return Alpha(*guest_, kFailure) == 1; }));
    EXPECT_FLOAT_EQ(Alpha(*guest_, kConnecting), 0);
    EXPECT_EQ(guest_->Text(std::string(kFailure) + "/Window/MessageTxt"), PenguinMultiplayerManager::kReasonStarted);
    ASSERT_TRUE(guest_->Click(std::string(kFailure) + "/Window/ButtonClose"));
    EXPECT_FLOAT_EQ(Alpha(*guest_, kFailure), 0);
    // The refused client hears its own (provisional) id leave, as when a host goes.
    EXPECT_TRUE(guest_->TakeError("show"));
    // The result is ignored on purpose: the test passes whether or not a device logged this error.
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

TEST_F(PanelsTest, AFailureWithoutAReasonReadsFailedToConnect) {
    Device& d = AddDevice("solo", "Sol", 0);
    // The event is raised by hand on a device that never tried to connect, so there is no refusal
    // reason to show and the panel uses its fixed text.
    d.In([&] { d.roster()->OnFailedToJoinGame.Invoke(); });
    EXPECT_FLOAT_EQ(Alpha(d, kFailure), 1);
    EXPECT_EQ(d.Text(std::string(kFailure) + "/Window/MessageTxt"), "Failed to connect");
}

TEST_F(PanelsTest, AGuestWhoseHostShutsDownIsToldAndGoesBackToTheMenu) {
    Room();
    // Only the host's network stops; its lobby is not closed, so the guest learns of the loss
    // through the dropped connection.
    host_->In([&] { host_->nm.Shutdown(); });
    ASSERT_TRUE(StepUntil([&] { return Alpha(*guest_, kHostGone) == 1; }));
    EXPECT_EQ(guest_->Text(std::string(kHostGone) + "/Window/MessageTxt"), "Host has disconnected!");
    EXPECT_TRUE(guest_->TakeError("Singleton_OnClientDisconnectCallback : 1"));
    EXPECT_TRUE(guest_->TakeError("show"));
    // Menu loads are compared with a count taken just before the tap, because the device may have
    // loaded the menu earlier during setup.
    int menus = guest_->menuLoads;
    ASSERT_TRUE(guest_->Click(std::string(kHostGone) + "/Window/ButtonPlayAgain"));
    Step(2);
    EXPECT_EQ(guest_->menuLoads, menus + 1);
    EXPECT_EQ(guest_->Scene(), "Menu");
    // The host ended the session itself and must not be told that the host has gone.
    EXPECT_FLOAT_EQ(Alpha(*host_, kHostGone), 0);
    // The guest's repair of the lost link may read the lobby before it leaves (on a slow machine);
    // this fixture's lobby names no relay, so that read fails. Which comes first is timing.
    if (guest_->TakeError("Reconnection failed with error: the lobby data has no relay code")) {
        // Logged together with the error above, so it is expected only when that one was found.
        EXPECT_TRUE(guest_->TakeError("Stack trace: (not available)"));
    }
}

TEST_F(PanelsTest, TheRoomCodeGroupShowsTheCodeUntilTheGuestArrives) {
    host_ = &AddDevice("host", "Hana", 0);
    guest_ = &AddDevice("guest", "Gus", 1);
    ASSERT_TRUE(OpenLobby(*host_, "Hana", 0));
    Host(*host_);
    Step(2);
    const std::string code = host_->lobby()->joinLobby->lobbyCode;
    EXPECT_TRUE(host_->Active(kCodeGroup));
    EXPECT_EQ(host_->Text(std::string(kCodeGroup) + "/TxtCodeRoom"), code);
    EXPECT_EQ(host_->room()->qrText, code);
    // The QR image has dark modules.
    int dark = 0;
    // Samples every second pixel in both directions, a quarter of the picture: a 200 by 200
    // texture would give 100 * 100 = 10000 samples. Each pixel whose red is 0 adds 1, so a blank
    // white picture stays at 0 and fails the check below.
    for (int y = 0; y < host_->room()->qrTexture->height(); y += 2)
        for (int x = 0; x < host_->room()->qrTexture->width(); x += 2) dark += host_->room()->qrTexture->GetPixel(x, y).r == 0;
    EXPECT_GT(dark, 100);

    ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 1));
    ASSERT_TRUE(Join(*guest_, *host_));
    Step(2);
    // The code is hidden on both devices once the room has its guest, not just on the host that
    // showed it.
    EXPECT_FALSE(host_->Active(kCodeGroup));
    EXPECT_FALSE(guest_->Active(kCodeGroup));
    EXPECT_TRUE(host_->room()->isPlayerReadyOnRoom);
    EXPECT_TRUE(host_->Info("Setting player unready - ClientId: 0, IsSpawned: True"));
}

TEST_F(PanelsTest, SharingTheCodeOpensOneShareSheetAndHoldsRepairsBackUntilFocusReturns) {
    Device& d = AddDevice("solo", "Sol", 0);
    ASSERT_TRUE(OpenLobby(d, "Sol", 0));
    Host(d);
    Step(2);
    const std::string code = d.lobby()->joinLobby->lobbyCode;
    ASSERT_TRUE(d.Click(std::string(kCodeGroup) + "/ButtonShare"));
    // The test plays the part of the system here: it sets the focus flag by hand, and the share
    // stays open until the flag is set back.
    d.room()->isFocus = false;  // the share sheet covers the game
    Step(3);
    // Tapped again while the first share is still open; this must not add a second request.
    ASSERT_TRUE(d.Click(std::string(kCodeGroup) + "/ButtonShare"));
    Step(3);
    auto requests = d.engine.Service<sdk::ShareSheet>().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, code);
    EXPECT_EQ(requests[0].subject, "Snowvault: Online Coop");
    EXPECT_EQ(requests[0].mimeType, "text/plain");
    EXPECT_EQ(requests[0].chooserTitle, "Share your room code!");
    EXPECT_TRUE(d.lobby()->onShareCode);
    EXPECT_TRUE(d.room()->isIntentionallySharing);

    d.room()->isFocus = true;
    Step(2);
    EXPECT_FALSE(d.lobby()->onShareCode);
    EXPECT_FALSE(d.room()->isProcessing);
    EXPECT_FALSE(d.room()->isIntentionallySharing);
}

TEST_F(PanelsTest, LeavingTheRoomRemovesThePlayerFromTheLobbyAndReturnsToTheMenu) {
    Room();
    int menus = guest_->menuLoads;
    ASSERT_TRUE(guest_->Click("Canvas/OnLobbyActivated/ButtonLeaveRoom"));
    // The network and the roster flag are down as soon as the tap returns, while the menu load
    // comes later and has to be waited for.
    EXPECT_FALSE(guest_->nm.IsListening());
    EXPECT_FALSE(guest_->roster()->onLobbyActiveted);
    ASSERT_TRUE(StepUntil([&] { return guest_->menuLoads > menus; }));
    // Read right after the menu load with no further wait, so the player's removal must have
    // reached the service before the menu loads. The host's own entry stays.
    EXPECT_FALSE(OnService(guest_->playerId));
    EXPECT_TRUE(OnService(host_->playerId));
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

TEST_F(PanelsTest, LeavingWithoutALobbyGoesStraightToTheMenu) {
    Device& d = AddDevice("solo", "Sol", 0);
    // Switches the screen to its multiplayer look without opening a lobby, so leaving has nothing
    // to remove on the service.
    d.In([&] { d.screen()->SingleOrMultiPenguin(true); });
    int menus = d.menuLoads;
    ASSERT_TRUE(d.Click("Canvas/OnLobbyActivated/ButtonLeaveRoom"));
    // A single frame is enough here, unlike leaving a real lobby, where the test has to step until
    // the service has been dealt with.
    Step(1);
    EXPECT_EQ(d.menuLoads, menus + 1);
}

TEST_F(PanelsTest, ClosingTheLobbyDeletesItAsHostAndLeavesItAsGuest) {
    Room();
    ASSERT_TRUE(guest_->lobby()->joinLobby.has_value());
    // The guest closes first: once the host has deleted the lobby, there would be nothing left to
    // show that a guest's closing removes only the guest.
    guest_->In([&] { guest_->screen()->CloseLobby(); });
    EXPECT_TRUE(guest_->Info("[LobbyUI] User closing lobby - cleaning up state"));
    EXPECT_TRUE(guest_->Info("[LobbyUI] Lobby closed successfully - reconnection stopped"));
    EXPECT_FALSE(guest_->nm.IsListening());
    EXPECT_FALSE(guest_->roster()->onLobbyActiveted);
    EXPECT_TRUE(guest_->Active("Canvas/SinglePlayerPenguin"));
    EXPECT_FALSE(guest_->Active("Canvas/OnLobbyActivated"));
    // Waits for both sides, the guest's own record of the lobby and the service's listing, since
    // closing returns before the service has answered.
    ASSERT_TRUE(StepUntil([&] { return !guest_->lobby()->joinLobby && !OnService(guest_->playerId); }));
    ASSERT_TRUE(OnService(host_->playerId));

    // Copied before closing, because joinLobby is emptied by it and the id is still needed for the
    // last check.
    std::string lobbyId = host_->lobby()->joinLobby->id;
    host_->In([&] { host_->screen()->CloseLobby(); });
    EXPECT_EQ(host_->roster()->penguinDataNetworkList.Count(), 0);
    EXPECT_FALSE(host_->nm.IsListening());
    ASSERT_TRUE(StepUntil([&] { return !host_->lobby()->joinLobby; }));
    // The lobby's own id is gone from the listing, whereas after the guest's closing the host was
    // still listed.
    EXPECT_FALSE(OnService(lobbyId));
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

TEST_F(PanelsTest, AFailedJoinResetsTheScreenToTheSoloLook) {
    Device& d = AddDevice("solo", "Sol", 0);
    // Sets by hand the state of a player in a room, then raises the failure, so each value checked
    // below has to be changed back by the reset itself.
    d.In([&] {
        d.screen()->SingleOrMultiPenguin(true);
        d.roster()->onLobbyActiveted = true;
        GameMode::gameMode()->playerType = GameMode::PlayerType::multiplayer;
        d.lobby()->OnJoinFailed.Invoke();
    });
    // The lobby panel's alpha is read only after a short while, not in the frame of the failure.
    Seconds(0.3);
    EXPECT_TRUE(d.Info("[LobbyUI] Join failed - resetting UI state"));
    EXPECT_FLOAT_EQ(Alpha(d, "Canvas/LobbyPanel"), 1);
    EXPECT_TRUE(d.Active("Canvas/SinglePlayerPenguin"));
    EXPECT_FALSE(d.Active("Canvas/OnLobbyActivated"));
    EXPECT_EQ(d.In([] { return GameMode::gameMode()->playerType; }), GameMode::PlayerType::single);
    EXPECT_FALSE(d.roster()->onLobbyActiveted);
}

TEST_F(PanelsTest, ReenteringTheMenuWithASoundLinkShowsTheRoomWithoutReconnecting) {
    Room();
    // Loading the menu again rebuilds its screen while the host's network keeps running, so the
    // new screen has to work out the room from the state that outlived the old one.
    host_->In([] { engine::SceneManager::LoadScene("Menu"); });
    Step(3);
    EXPECT_TRUE(host_->nm.IsListening());
    EXPECT_TRUE(host_->Active("Canvas/OnLobbyActivated"));
    EXPECT_FALSE(host_->Active("Canvas/SinglePlayerPenguin"));
    EXPECT_FALSE(host_->Active(kCodeGroup));
    // The code text is filled in even though its group stays hidden while the guest is present.
    EXPECT_EQ(host_->Text(std::string(kCodeGroup) + "/TxtCodeRoom"), host_->lobby()->joinLobby->lobbyCode);
    EXPECT_EQ(host_->In([] { return GameMode::gameMode()->playerType; }), GameMode::PlayerType::multiplayer);
    EXPECT_FALSE(host_->Info("[LobbyUI] Auto-reconnecting to lobby after disconnect..."));
    // Compares only the start of the text, so a warning is caught whatever reason follows "but".
    for (const auto& w : host_->warnings) EXPECT_EQ(w.find("[LobbyUI] Lobby was active but"), std::string::npos) << w;
}

// The lobby ended while the player was away (say, in a run): the menu opens in its solo look, with
// no room code to show.
TEST_F(PanelsTest, ReenteringTheMenuAfterTheLobbyEndedShowsTheSoloLook) {
    Device& d = AddDevice("solo", "Sol", 0);
    d.In([&] {
        // The flag says a lobby was active, yet joinLobby was never set. That mix stands for a
        // lobby that ended, and it must lead to the solo look and not to a reconnect.
        d.roster()->onLobbyActiveted = true;
        engine::SceneManager::LoadScene("Menu");
    });
    Step(2);
    EXPECT_TRUE(d.Info("[LobbyUI] Lobby was active but it has ended - back to the solo look"));
    EXPECT_FALSE(d.roster()->onLobbyActiveted);
    EXPECT_TRUE(d.Active("Canvas/SinglePlayerPenguin"));
    EXPECT_FALSE(d.Active("Canvas/OnLobbyActivated"));
    EXPECT_FALSE(d.Info("[LobbyUI] Auto-reconnecting to lobby after disconnect..."));
}

TEST_F(PanelsTest, ABrokenLinkIsRepairedOnReturnAndCaughtByTheFiveSecondCheck) {
    Device& d = AddDevice("solo", "Sol", 0);
    // Opening the lobby sets joinLobby but starts no network. With the flag set below, this is the
    // mix that calls for a repair: an active lobby still on record and no listening network.
    ASSERT_TRUE(OpenLobby(d, "Sol", 0));
    // A lobby is open but the network is not running.
    d.In([&] {
        d.roster()->onLobbyActiveted = true;
        engine::SceneManager::LoadScene("Menu");
    });
    Step(2);
    EXPECT_TRUE(d.Warned("[LobbyUI] Lobby was active but NetworkManager not listening - needs reconnect"));
    EXPECT_TRUE(d.Info("[LobbyUI] Auto-reconnecting to lobby after disconnect..."));
    EXPECT_TRUE(d.Active("Canvas/OnLobbyActivated"));
    // The lobby layer repairs it (the host recreates its lobby and hosts again).
    ASSERT_TRUE(StepUntil([&] { return d.nm.IsListening(); }, 900));
    // This line belongs to the periodic check. Its absence shows that the repair came from the
    // return to the menu alone.
    EXPECT_FALSE(d.Info("[LobbyUI] Attempting automatic reconnection..."));

    d.In([&] { d.nm.Shutdown(); });
    // Slightly longer than the check's five seconds, so at least one check falls into the wait
    // wherever its timer stood when the network went down.
    Seconds(5.1);
    EXPECT_TRUE(d.Warned("[LobbyUI] Continuous check: NetworkManager not listening - needs reconnect"));
    EXPECT_TRUE(d.Info("[LobbyUI] Attempting automatic reconnection..."));
}

}  // namespace
}  // namespace lobbyroom
