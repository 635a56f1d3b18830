// The ready protocol between two devices in the lobby room: who gets marked, the mode panel,
// the transfer of a ready mark to a new client id and the request guards.
#include <gtest/gtest.h>

#include "tests/coop/ready_fixture.h"

namespace lobbyroom {
namespace {

// Plays a host and a guest through ready and unready clicks, then compares the server's log, each
// device's copy of the ready map and what is on screen. A guest's request has to travel to the
// host and the result back, so checks that depend on the other device wait in StepUntil, while the
// host's own log lines can be read right after its click. ReadyEntry tells three states apart: -1
// for no entry, 0 for unready and 1 for ready. The host is client 0 and the guest client 1.
constexpr const char* kReady = "Canvas/OnLobbyActivated/ButtonReady";
constexpr const char* kUnready = "Canvas/OnLobbyActivated/ButtonUnready";
// Slot 1 carries the mark of client 0 and slot 2 that of client 1, on both devices alike.
constexpr const char* kSlot1Mark = "Canvas/MultiPlayerPenguin/Penguin1/ReadyText";
constexpr const char* kSlot2Mark = "Canvas/MultiPlayerPenguin/Penguin2/ReadyText";

class ReadyTest : public LobbyRoomTest {
protected:
    // A full room: the lobby record on the service and both devices connected.
    void Room() {
        host_ = &AddDevice("host", "Hana", 0);
        guest_ = &AddDevice("guest", "Gus", 1);
        // The lobby must exist before the guest can join it, and the guest joins the lobby before
        // it connects to the host. ASSERT macros need a function returning void, hence the return
        // type.
        ASSERT_TRUE(OpenLobby(*host_, "Hana", 0));
        Host(*host_);
        ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 1));
        ASSERT_TRUE(Join(*guest_, *host_));
        Step(3);
    }
    // Null while the device has no status object. The tests dereference the result directly, so
    // call it only once the room is up.
    ui::CanvasGroup* Panel(Device& d) { return d.status() ? d.status()->ChooseModePanel.get() : nullptr; }
    // False for a missing object as well as for a hidden one.
    bool MarkOn(Device& d, const char* path) {
        engine::GameObject* go = d.Find(path);
        return go && go->activeSelf();
    }
    Device* host_ = nullptr;
    Device* guest_ = nullptr;
};

TEST_F(ReadyTest, HostAloneIsMarkedButWaitsAndIsMadeUnreadyWhenTheGuestArrives) {
    host_ = &AddDevice("host", "Hana", 0);
    guest_ = &AddDevice("guest", "Gus", 1);
    ASSERT_TRUE(OpenLobby(*host_, "Hana", 0));
    Host(*host_);
    ASSERT_TRUE(host_->Click(kReady));
    // Long enough for the panel to have appeared, so the alpha of 0 below means it was held back.
    Seconds(0.3);
    EXPECT_TRUE(host_->Ready(0));
    EXPECT_TRUE(host_->Info("[Server] Client 0 is now ready. Total players: 1"));
    EXPECT_TRUE(host_->Info("[Server] Waiting for second player..."));
    EXPECT_FALSE(host_->Info("[Server] All clients ready - showing mode selection panel"));
    EXPECT_FLOAT_EQ(Panel(*host_)->alpha(), 0);
    EXPECT_TRUE(MarkOn(*host_, kSlot1Mark));

    ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 1));
    ASSERT_TRUE(Join(*guest_, *host_));
    // Waits for a stored 0, not just for "not ready": a guest that has received nothing yet would
    // read -1.
    ASSERT_TRUE(StepUntil([&] { return host_->ReadyEntry(0) == 0 && guest_->ReadyEntry(0) == 0; }));
    EXPECT_TRUE(host_->Info("[Server] Received unready request from client 0"));
    Step(2);
    EXPECT_FALSE(MarkOn(*host_, kSlot1Mark));
    EXPECT_FALSE(MarkOn(*guest_, kSlot1Mark));
}

TEST_F(ReadyTest, BothReadyShowsTheModePanelOnTheHostOnlyAndMarksEachSendersRecord) {
    Room();
    ASSERT_TRUE(guest_->Click(kReady));
    ASSERT_TRUE(StepUntil([&] { return host_->Ready(1) && guest_->Ready(1); }));
    // The guest's request marked the guest, nobody else.
    EXPECT_EQ(host_->ReadyEntry(0), 0);  // unready after the guest arrived
    EXPECT_FALSE(guest_->Ready(0));
    EXPECT_TRUE(host_->Info("[Server] Client 0 is not ready yet"));
    EXPECT_FLOAT_EQ(Panel(*host_)->alpha(), 0);
    EXPECT_FALSE(guest_->Active(kReady));
    EXPECT_TRUE(guest_->Active(kUnready));

    ASSERT_TRUE(host_->Click(kReady));
    // The second ready entry completes the pair: client 1 was already marked, so the host's own
    // click is what opens the panel.
    EXPECT_TRUE(host_->Info("[Server] All clients ready - showing mode selection panel"));
    Seconds(0.2);
    Step();
    EXPECT_FLOAT_EQ(Panel(*host_)->alpha(), 1);
    EXPECT_TRUE(Panel(*host_)->interactable());
    Step(10);
    EXPECT_TRUE(guest_->Ready(0));
    // The guest knows by now that both are ready, so a full map alone does not open the panel on a
    // client.
    EXPECT_FLOAT_EQ(Panel(*guest_)->alpha(), 0);
    EXPECT_FALSE(Panel(*guest_)->interactable());
    for (Device* d : {host_, guest_}) {
        EXPECT_TRUE(MarkOn(*d, kSlot1Mark)) << d->label;
        EXPECT_TRUE(MarkOn(*d, kSlot2Mark)) << d->label;
    }
    EXPECT_TRUE(guest_->Info("[Client] Client 0 is ready (LocalClientId: 1)"));
}

TEST_F(ReadyTest, UnreadyAfterThePanelAppearedKeepsThePanelAndClearsTheMarkOnBothPeers) {
    Room();
    ASSERT_TRUE(guest_->Click(kReady));
    ASSERT_TRUE(StepUntil([&] { return host_->Ready(1); }));
    ASSERT_TRUE(host_->Click(kReady));
    Seconds(0.3);
    ASSERT_FLOAT_EQ(Panel(*host_)->alpha(), 1);

    ASSERT_TRUE(guest_->Click(kUnready));
    // Unready keeps the entry and sets it to 0; only a transfer or a disconnect brings it back to
    // -1.
    ASSERT_TRUE(StepUntil([&] { return guest_->ReadyEntry(1) == 0 && host_->ReadyEntry(1) == 0; }));
    Step(2);
    EXPECT_FLOAT_EQ(Panel(*host_)->alpha(), 1);
    for (Device* d : {host_, guest_}) {
        EXPECT_FALSE(MarkOn(*d, kSlot2Mark)) << d->label;
        EXPECT_TRUE(MarkOn(*d, kSlot1Mark)) << d->label;
    }
    EXPECT_TRUE(guest_->Active(kReady));
    EXPECT_FALSE(guest_->Active(kUnready));
    EXPECT_TRUE(guest_->Info("[Client] Client 1 is unready (LocalClientId: 1)"));
}

TEST_F(ReadyTest, TransferMovesTheMarkToTheNewClientIdOnEveryPeer) {
    Room();
    ASSERT_TRUE(guest_->Click(kReady));
    ASSERT_TRUE(StepUntil([&] { return guest_->Ready(1); }));
    int changes = 0;
    // Added after the guest's mark has arrived, so the count covers the transfers alone.
    guest_->status()->OnReadyChanged.Add([&] { ++changes; });

    // Not the server, or an id the map does not hold: nothing happens.
    guest_->In([&] { guest_->status()->TransferReadyStatus(1, 9); });
    host_->In([&] { host_->status()->TransferReadyStatus(5, 9); });
    Step(5);
    EXPECT_EQ(host_->ReadyEntry(9), -1);
    EXPECT_EQ(guest_->ReadyEntry(9), -1);
    EXPECT_EQ(changes, 0);

    host_->In([&] { host_->status()->TransferReadyStatus(1, 7); });
    EXPECT_TRUE(host_->Info("[PenguinStatusManager] Transferred ready status from client 1 to 7: True"));
    ASSERT_TRUE(StepUntil([&] { return guest_->Ready(7); }));
    for (Device* d : {host_, guest_}) {
        // The old entry is erased, not left as 0.
        EXPECT_EQ(d->ReadyEntry(1), -1) << d->label;
        EXPECT_EQ(d->ReadyEntry(7), 1) << d->label;
    }
    // Dropping id 1 and adding id 7 reach the listener as one change, not two.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(guest_->Info("[Client] Transferred ready status from client 1 to 7: True"));
}

TEST_F(ReadyTest, ADisconnectedClientIsForgottenByTheServer) {
    Room();
    ASSERT_TRUE(guest_->Click(kReady));
    ASSERT_TRUE(StepUntil([&] { return host_->Ready(1); }));
    guest_->In([&] {
        // Callbacks are detached before the shutdown, so the guest's roster does not react to its
        // own departure.
        guest_->roster()->UnsubscribeCallback();
        guest_->nm.Shutdown();
    });
    ASSERT_TRUE(StepUntil([&] { return host_->ReadyEntry(1) == -1; }));
    EXPECT_TRUE(host_->Info("Client 1 disconnected - removing from ready dictionary"));
    // The host logs this departure as an error, which is expected here and taken off its list.
    host_->TakeError("Singleton_OnClientDisconnectCallback : 1");
}

using ReadyGuardTest = LobbyRoomTest;

TEST_F(ReadyGuardTest, RefusedRequestsShowTheirNoticeAndSendNothing) {
    Device& host = AddDevice("host", "Hana", 0);
    Device& guest = AddDevice("guest", "Gus", 1);
    // Not listening at all (the room panel shown as a lobby would show it).
    guest.In([&] { guest.screen()->SingleOrMultiPenguin(true); });
    ASSERT_TRUE(guest.Click(kReady));
    EXPECT_EQ(guest.Text("NoticeCanvas/Notice/Box/Title"), "Not Connected");
    EXPECT_EQ(guest.Text("NoticeCanvas/Notice/Box/Desc"), "NetworkManager not active. Please rejoin the lobby.");
    EXPECT_TRUE(guest.TakeError("Cannot set player ready: NetworkManager is not listening"));
    // The buttons switch although the request was refused.
    EXPECT_FALSE(guest.Active(kReady));
    EXPECT_TRUE(guest.Active(kUnready));
    // The unready guard only logs.
    ASSERT_TRUE(guest.Click(kUnready));
    EXPECT_TRUE(guest.TakeError("Cannot set player unready: NetworkManager is not listening"));

    // Connecting, not connected yet.
    Host(host);
    guest.In([&] { guest.nm.StartClient(); });
    // No frame runs between StartClient and this call, so the client is listening but cannot have
    // finished connecting. That gets past the first guard and reaches the second.
    guest.In([&] { guest.status()->SetPlayerReady(); });
    EXPECT_EQ(guest.Text("NoticeCanvas/Notice/Box/Desc"), "Not connected to server. Please wait...");
    EXPECT_TRUE(guest.TakeError("Cannot set player ready: client is not connected"));
    Step(10);
    // The refused request was not kept back and sent later: the host still has no entry for client
    // 1 after ten frames.
    EXPECT_EQ(host.ReadyEntry(1), -1);
    guest.In([&] { guest.nm.Shutdown(); });
    Step(5);
    // Matches any client id and ignores the result, so the test does not depend on whether the
    // host logged a disconnect.
    host.TakeError("Singleton_OnClientDisconnectCallback");
}

}  // namespace
}  // namespace lobbyroom
