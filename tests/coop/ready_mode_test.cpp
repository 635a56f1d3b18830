// The host's mode choice, the lobby slots and the two host-triggered endings (close, kick) and
// the guest's leave, between two devices in the lobby room.
#include <gtest/gtest.h>

#include "core/GameControl.h"
#include "frontend/LoadSkin.h"
#include "platform/render/sprite_renderer.h"
#include "tests/coop/ready_fixture.h"

namespace lobbyroom {
namespace {

// Puts a host and a guest device into one room, then clicks the real menu buttons and compares
// what both peers show, load and log. A room exists twice: as a lobby record on the service and as
// a network connection over the in-memory transport, so the ending tests check both sides. Room()
// has to run before the tests that need a full pair. Effects on the clicking host are often
// checked before any further frame, while effects on the other peer or the service are waited for
// with StepUntil.
constexpr const char* kReady = "Canvas/OnLobbyActivated/ButtonReady";
constexpr const char* kSlot1 = "Canvas/MultiPlayerPenguin/Penguin1";
constexpr const char* kSlot2 = "Canvas/MultiPlayerPenguin/Penguin2";
constexpr const char* kCodeGroup = "Canvas/OnLobbyActivated/GroupCodeAndShareButton";

class RoomTest : public LobbyRoomTest {
protected:
    // The order matters: JoinLobby reads the lobby code from the record OpenLobby stored on the
    // host, and Join connects to the network that Host started. When it returns, both rosters hold
    // the same entries, with the host as client 0 and the guest as client 1.
    void Room() {
        host_ = &AddDevice("host", "Hana", 0);
        guest_ = &AddDevice("guest", "Gus", 2);
        ASSERT_TRUE(OpenLobby(*host_, "Hana", 0));
        Host(*host_);
        ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 2));
        ASSERT_TRUE(Join(*guest_, *host_));
        Step(3);
    }
    // The guest clicks first, and the host waits until that ready flag has crossed the network
    // before clicking its own. The 0.3 s, 18 frames at 1/60 s, then pass before a caller clicks in
    // the mode panel.
    void BothReady() {
        ASSERT_TRUE(guest_->Click(kReady));
        ASSERT_TRUE(StepUntil([&] { return host_->Ready(1); }));
        ASSERT_TRUE(host_->Click(kReady));
        Seconds(0.3);
    }
    // The first sprite the slot's skin preview wears ("<skin id>/0").
    std::string PreviewSprite(Device& d, const char* slot) {
        // A missing wrapper, renderer or sprite gives an empty string, so a comparison fails with
        // a readable value instead of crashing.
        auto* skin = d.Get<LoadSkin>(std::string(slot) + "/NewWrapper");
        if (!skin || skin->spriter.empty() || !skin->spriter[0] || !skin->spriter[0]->sprite()) return "";
        return skin->spriter[0]->sprite()->name;
    }
    // The belt is the renderer at index 3, hence the size check for at least four.
    std::string Belt(Device& d, const char* slot) {
        auto* skin = d.Get<LoadSkin>(std::string(slot) + "/NewWrapper");
        if (!skin || skin->spriter.size() < 4 || !skin->spriter[3]->sprite()) return "";
        return skin->spriter[3]->sprite()->name;
    }
    // Not owning: devices_ holds each device by unique_ptr, so these stay valid when a test adds
    // another device, until TearDown clears the list.
    Device* host_ = nullptr;
    Device* guest_ = nullptr;
};

TEST_F(RoomTest, ALobbyOfOneShowsTheHostSlotAndTheRoomCodeAndALobbyOfTwoBothSlots) {
    host_ = &AddDevice("host", "Hana", 1);
    guest_ = &AddDevice("guest", "Gus", 2);
    ASSERT_TRUE(OpenLobby(*host_, "Hana", 1));
    Host(*host_);
    Step(3);
    // The guest is signed in but has not joined yet, so only the first slot may show.
    EXPECT_TRUE(host_->Active(kSlot1));
    EXPECT_FALSE(host_->Active(kSlot2));
    EXPECT_TRUE(host_->Active(kCodeGroup));
    EXPECT_EQ(host_->Text(std::string(kCodeGroup) + "/TxtCodeRoom"), host_->lobby()->joinLobby->lobbyCode);
    EXPECT_EQ(host_->room()->qrText, host_->lobby()->joinLobby->lobbyCode);
    EXPECT_EQ(host_->Text(std::string(kCodeGroup) + "/Text"), "Multiplayer (v" + std::string(PenguinMultiplayerLobby::kAppVersion) + ")");
    EXPECT_EQ(host_->Text(std::string(kSlot1) + "/TxtName"), "Hana");
    EXPECT_EQ(PreviewSprite(*host_, kSlot1), "2/0");  // entry 1 is skin 2
    EXPECT_EQ(Belt(*host_, kSlot1), "BeltRed");        // the host's slot wears the red belt

    ASSERT_TRUE(JoinLobby(*guest_, *host_, "Gus", 2));
    ASSERT_TRUE(Join(*guest_, *host_));
    Step(3);
    for (Device* d : {host_, guest_}) {
        EXPECT_TRUE(d->Active(kSlot1)) << d->label;
        EXPECT_TRUE(d->Active(kSlot2)) << d->label;
        EXPECT_FALSE(d->Active(kCodeGroup)) << d->label;
        EXPECT_EQ(d->Text(std::string(kSlot2) + "/TxtName"), "Gus") << d->label;
        // Catalogue entry 2 is skin 3, whose first sheet sprite is named "3/0".
        EXPECT_EQ(PreviewSprite(*d, kSlot2), "3/0") << d->label;
        EXPECT_EQ(Belt(*d, kSlot2), "BeltBlue") << d->label;
    }
    // Slot buttons by role: the host closes and kicks, the guest only leaves.
    EXPECT_EQ(host_->Text(std::string(kSlot1) + "/ButtonKick/Text"), "Close");
    EXPECT_EQ(host_->Text(std::string(kSlot2) + "/ButtonKick/Text"), "Kick");
    EXPECT_FALSE(guest_->Active(std::string(kSlot1) + "/ButtonKick"));
    EXPECT_EQ(guest_->Text(std::string(kSlot2) + "/ButtonKick/Text"), "Leave");
}

// The scene must be one of kRunScenes, which AddDevice registers on each device.
struct ModeCase {
    const char* button;
    const char* scene;
    GameMode::GameType type;
};

class ModeChoiceTest : public RoomTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeChoiceTest, TheHostsChoiceLoadsTheRunSceneOnBothPeers) {
    Room();
    BothReady();
    // Cleared first, so the true read after loading can only come from the mode choice.
    host_->In([] { GameControl::replaying = false; });
    ASSERT_TRUE(host_->Click(std::string("Canvas/ChooseModePanel/Window/") + GetParam().button));
    ASSERT_TRUE(StepUntil([&] { return host_->Scene() == GetParam().scene && guest_->Scene() == GetParam().scene; }));
    EXPECT_TRUE(host_->In([] { return GameControl::replaying.get(); }));
    EXPECT_EQ(host_->In([] { return GameMode::gameMode()->gameType; }), GetParam().type);
    EXPECT_TRUE(host_->nm.IsListening());
    EXPECT_TRUE(guest_->nm.IsConnectedClient());
}

// The scene doubles as the test name suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Modes, ModeChoiceTest,
                         ::testing::Values(ModeCase{"ButtonEndless", "Multiplayer", GameMode::GameType::endless},
                                           ModeCase{"ButtonVersus", "Versus", GameMode::GameType::versus}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST_F(RoomTest, AnAdventureLevelLoadsForBothOnlineAndLocallyOffline) {
    Room();
    host_->In([&] { host_->status()->LoadAdventureScene("Adventure1"); });
    ASSERT_TRUE(StepUntil([&] { return host_->Scene() == "Adventure1" && guest_->Scene() == "Adventure1"; }));
    EXPECT_EQ(host_->In([] { return GameMode::gameMode()->gameType; }), GameMode::GameType::adventure);

    // This device never opens a lobby or starts a host, so the same call has to load the level
    // without a network.
    Device& solo = AddDevice("solo", "Sol", 0);
    solo.In([&] { solo.status()->LoadAdventureScene("Adventure1"); });
    Step(2);
    EXPECT_EQ(solo.Scene(), "Adventure1");
    EXPECT_FALSE(solo.nm.IsListening());
}

TEST_F(RoomTest, TheHostsSlotButtonClosesTheLobbyForEveryone) {
    Room();
    // Both devices are already in "Menu", so the scene name alone cannot show a return to it; a
    // higher build count can.
    int hostMenus = host_->menuLoads, guestMenus = guest_->menuLoads;
    // Copied now because closing resets joinLobby.
    std::string lobbyId = host_->lobby()->joinLobby->id;
    ASSERT_TRUE(host_->Click(std::string(kSlot1) + "/ButtonKick"));
    // No frame has been stepped since the click, so the host must empty its roster within the
    // click itself.
    EXPECT_EQ(host_->roster()->penguinDataNetworkList.Count(), 0);
    EXPECT_TRUE(host_->Info("onLobbyActiveted before | True"));
    EXPECT_TRUE(host_->Info("onLobbyActiveted after | False"));
    EXPECT_TRUE(host_->Info("Selesai refresh | server tutup lobby | "));
    ASSERT_TRUE(StepUntil([&] {
        return host_->menuLoads > hostMenus && guest_->menuLoads > guestMenus && !host_->lobby()->joinLobby;
    }));
    for (Device* d : {host_, guest_}) {
        EXPECT_FALSE(d->nm.IsListening()) << d->label;
        EXPECT_FALSE(d->roster()->onLobbyActiveted) << d->label;
        EXPECT_EQ(d->Scene(), "Menu") << d->label;
    }
    EXPECT_TRUE(guest_->Info("onLobbyActiveted before | True"));
    // The lobby is gone from the service.
    EXPECT_EQ(http->Call("GET", "/admin/lobbies").body.dump().find(lobbyId), std::string::npos);
    // Dropping the connection may log this error. It is taken off the list because TearDown fails
    // the test for errors left there.
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

TEST_F(RoomTest, TheHostKicksTheGuestOutOfTheLobbyAndTheConnection) {
    Room();
    int guestMenus = guest_->menuLoads;
    ASSERT_TRUE(host_->Click(std::string(kSlot2) + "/ButtonKick"));
    EXPECT_TRUE(host_->Info("DiKickSamaHostClientRpc called | clinet tutup lobby | ishost"));
    EXPECT_FALSE(host_->Active(kSlot2));
    ASSERT_TRUE(StepUntil([&] { return guest_->menuLoads > guestMenus && !guest_->nm.IsListening(); }));
    EXPECT_TRUE(guest_->Info("DiKickSamaHostClientRpc called | clinet tutup lobby | !ishost"));
    EXPECT_FALSE(guest_->roster()->onLobbyActiveted);
    EXPECT_EQ(guest_->Scene(), "Menu");
    EXPECT_TRUE(host_->nm.IsListening());
    EXPECT_EQ(host_->nm.ConnectedClientsIds(), std::vector<uint64_t>{0});
    // The lobby dropped the guest's player id.
    ASSERT_TRUE(StepUntil([&] {
        std::string all = http->Call("GET", "/admin/lobbies").body.dump();
        return all.find(guest_->playerId) == std::string::npos;
    }));
    // The host's id must remain: a deleted lobby would also have passed the search for the guest's
    // id.
    EXPECT_NE(http->Call("GET", "/admin/lobbies").body.dump().find(host_->playerId), std::string::npos);
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

TEST_F(RoomTest, TheGuestLeavesAndItsRecordGoesFromTheHostsRoster) {
    Room();
    int guestMenus = guest_->menuLoads;
    ASSERT_TRUE(guest_->Click(std::string(kSlot2) + "/ButtonKick"));
    // The guest's reload and the host's roster update happen on different peers, so both are
    // awaited together.
    ASSERT_TRUE(StepUntil([&] {
        return guest_->menuLoads > guestMenus && host_->roster()->penguinDataNetworkList.Count() == 1;
    }));
    // Client 0 is the host, so the entry that went was the guest's.
    EXPECT_EQ(host_->roster()->penguinDataNetworkList[0].clientId, 0u);
    EXPECT_FALSE(guest_->nm.IsListening());
    EXPECT_FALSE(guest_->roster()->onLobbyActiveted);
    EXPECT_EQ(guest_->Scene(), "Menu");
    ASSERT_TRUE(StepUntil([&] {
        return http->Call("GET", "/admin/lobbies").body.dump().find(guest_->playerId) == std::string::npos;
    }));
    for (Device* d : {host_, guest_}) d->TakeError("Singleton_OnClientDisconnectCallback");
}

}  // namespace
}  // namespace lobbyroom
