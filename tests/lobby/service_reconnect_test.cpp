// Reconnection: the triggers and the flags that defer them, the one-at-a-time rule with its
// cool-down, and the host's recreation of its relay (or of its lobby).
#include "lobby/NetworkPauseManager.h"
#include "platform/online/reasons.h"
#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

class ReconnectTest : public LobbyServiceTest {
protected:
    std::string AllocationOf(const std::string& joinCode) {
        json relay = AdminRelay();
        for (const json& a : relay["allocations"])
            if (a["joinCode"] == joinCode) return a["allocationId"];
        return "";
    }
    void Expire(const std::string& joinCode) {
        std::string id = AllocationOf(joinCode);
        ASSERT_FALSE(id.empty());
        ASSERT_EQ(http->Call("POST", "/admin/relay/" + id + "/expire").status, 200);
    }
};

TEST_F(ReconnectTest, TransportFailureFlagsDecideWhetherToReconnectNow) {
    struct Case {
        const char* what;
        bool refreshing, ads, share;
        bool needRefresh;   // needRefreshRelay afterwards
        bool reconnects;    // a reconnection starts at once
        const char* line;
    };
    const Case cases[] = {
        {"refresh", true, true, true, false, false, "Ignoring transport failure - we're intentionally refreshing the relay"},
        {"ads", false, true, false, true, false, "User is watching ads - delaying reconnection"},
        {"share", false, false, true, true, false, "User is sharing code - delaying reconnection"},
        {"none", false, false, false, true, true, "Triggering immediate relay reconnection"},
    };
    // A device in a lobby: only a lobby it hosts or joined can be repaired.
    HostRoom();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PenguinMultiplayerLobby& l = host->lobby();
        l.isRefreshingRelay = c.refreshing;
        l.isWatchAdsNow = c.ads;
        l.onShareCode = c.share;
        l.needRefreshRelay = false;
        int starts = host->Count("Starting reconnection process...");
        host->Do([](PenguinMultiplayerLobby& s) { s.HandleTransportFailure(); });
        EXPECT_TRUE(host->Logged(c.line));
        EXPECT_EQ(l.needRefreshRelay, c.needRefresh);
        EXPECT_EQ(host->Count("Starting reconnection process...") - starts, c.reconnects ? 1 : 0);
        EXPECT_FALSE(l.onApplicationPause);
    }
}

TEST_F(ReconnectTest, OneReconnectionAtATimeWithATenSecondCoolDown) {
    Pair();
    guest->Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
    EXPECT_TRUE(guest->lobby().isReconnecting);
    RunFor(3);
    guest->Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
    EXPECT_TRUE(guest->Logged("Reconnection already in progress - skipping duplicate attempt"));
    ASSERT_TRUE(Run([&] { return !guest->lobby().isReconnecting; }, 15)) << guest->Dump();
    auto started = guest->TimesOf("Starting reconnection process...");
    auto waiting = guest->TimesOf("Waiting for connection to establish...");
    auto finished = guest->TimesOf("Reconnection process finished - flag cleared");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(waiting.size(), 1u);
    ASSERT_EQ(finished.size(), 1u);
    // Ten seconds of game time once the lobby read is answered; the read itself takes as long as
    // the real server does, while the fixture's game time runs on.
    EXPECT_LE(started[0], waiting[0]);
    EXPECT_NEAR(finished[0] - waiting[0], 10.0, 0.11);
    // The check at 3 s comes while the switch still cleans up.
    EXPECT_TRUE(guest->Logged("Reconnection process completed but client not connected yet - may need another attempt"));
    // The guest switched to the code the lobby names and is back.
    ASSERT_TRUE(Run([&] { return BothConnected(); }, 15)) << guest->Dump();

    // The cool-down counts from the start of the last reconnection.
    guest->lobby().lastReconnectAttempt = guest->engine.time().unscaledTime - 4;
    guest->Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
    EXPECT_TRUE(guest->Logged("Reconnection attempted too soon - wait 6.0 more seconds"));
    EXPECT_FALSE(guest->lobby().isReconnecting);
}

TEST_F(ReconnectTest, ResumeReconnectsOnlyWhenNeededAndNotWhileSharing) {
    HostRoom();
    PenguinMultiplayerLobby& l = host->lobby();
    // A lobby of one player with nothing owed.
    host->engine.RaiseApplicationPause(true);
    EXPECT_TRUE(l.onApplicationPause);
    host->engine.RaiseApplicationPause(false);
    EXPECT_TRUE(host->Logged("App resumed - isWatchAdsNow: False, onShareCode: False, needRefreshRelay: False"));
    EXPECT_TRUE(host->Logged("No reconnection needed - connection is healthy"));
    EXPECT_FALSE(l.isReconnecting);

    // Sharing the room code: the resume skips; once the sheet is closed the next status tick in the
    // menu reconnects.
    l.onShareCode = true;
    host->engine.RaiseApplicationPause(true);
    l.needRefreshRelay = true;
    host->engine.RaiseApplicationPause(false);
    EXPECT_TRUE(host->Logged("Skipping reconnection - user is busy with ads or sharing"));
    EXPECT_TRUE(l.onApplicationPause);
    RunFor(1.2);
    // The tick does not look at the share flag.
    EXPECT_TRUE(l.isReconnecting);
    EXPECT_FALSE(l.onApplicationPause);
    EXPECT_FALSE(l.needRefreshRelay);
    EXPECT_TRUE(host->Logged("Reconnecting as host..."));
    l.onShareCode = false;
}

TEST_F(ReconnectTest, ResumeWithABrokenPairReconnects) {
    Pair();
    {
        engine::Engine::Scope scope(guest->engine);
        guest->network().Shutdown();
    }
    guest->engine.RaiseApplicationPause(true);
    guest->engine.RaiseApplicationPause(false);
    EXPECT_TRUE(guest->Logged("Reconnection needed - NetworkManager is not connected"));
    EXPECT_TRUE(guest->Logged("Triggering reconnection - IsHost: False"));
    EXPECT_TRUE(guest->lobby().isReconnecting);
    ASSERT_TRUE(Run([&] { return BothConnected(); }, 15)) << guest->Dump();
}

// Both sides lose the relay: the host recreates its allocation in the same lobby, the guest follows.
TEST_F(ReconnectTest, LostRelayIsRecreatedByTheHostAndFollowedByTheGuest) {
    Pair();
    std::string oldCode = host->lobby().currentRelayCode;
    std::string lobbyCode = host->lobby().joinLobby->lobbyCode;
    Expire(oldCode);
    // The relay answers the next keep-alive with an error (a real-time wait: step in small frames).
    ASSERT_TRUE(Run([&] { return host->Count("Transport failure detected!") > 0; }, 10, 0.005)) << host->Dump();
    ASSERT_TRUE(Run([&] { return host->Count("Starting new host connection with recreated lobby") > 0; }, 15))
        << host->Dump();
    EXPECT_TRUE(host->Logged("Successfully allocated relay on attempt 1"));
    EXPECT_EQ(host->events.recreating, 1);
    EXPECT_FALSE(host->lobby().wasLobbyHost);
    std::string newCode = host->lobby().currentRelayCode;
    EXPECT_NE(newCode, oldCode);
    json lobby = OnlyLobby();
    EXPECT_EQ(lobby["lobbyCode"], lobbyCode);
    EXPECT_EQ(lobby["data"]["PenguinLobby"]["value"], newCode);
    EXPECT_EQ(lobby["data"]["RelayGeneration"]["value"], "1");  // a recreation keeps the generation
    EXPECT_EQ(host->lobby().relayGeneration, 1);
    ASSERT_TRUE(Run([&] { return BothConnected() && guest->lobby().currentRelayCode == newCode; }, 30))
        << guest->Dump();
}

// The lobby itself is gone too: the host makes a new one with the old name and privacy.
TEST_F(ReconnectTest, LobbyUnknownToTheServiceIsCreatedAnew) {
    HostRoom();
    std::string oldLobby = host->lobby().joinLobby->id;
    std::string oldRoom = host->lobby().joinLobby->lobbyCode;
    ASSERT_EQ(http->Call("POST", "/admin/lobbies/" + oldLobby + "/expire").status, 200);
    host->Do([](PenguinMultiplayerLobby& l) { l.ReconnectRelay(); });
    ASSERT_TRUE(Run([&] { return host->Count("Lobby error: ") > 0; }, 10)) << host->Dump();
    ASSERT_TRUE(Run([&] { return host->lobby().joinLobby && host->lobby().joinLobby->id != oldLobby && host->network().IsHost(); }, 10))
        << host->Dump();
    json lobby = OnlyLobby();
    EXPECT_EQ(lobby["name"], "NameLobby4711");
    EXPECT_EQ(lobby["isPrivate"], true);
    EXPECT_NE(lobby["lobbyCode"], oldRoom);
    EXPECT_EQ(lobby["data"]["RelayGeneration"]["value"], "1");
    EXPECT_EQ(host->Count("Doing nothing."), 0);
}

// Seven failed allocations with the capped doubling waits, then "failed" to the message panel.
TEST_F(ReconnectTest, RecreationGivesUpAfterSevenAllocations) {
    HostRoom();
    host->Do([](PenguinMultiplayerLobby& l) { l.StoreLobbyInfo(); });
    ASSERT_TRUE(host->lobby().wasLobbyHost);
    Fault("createAllocation", 7, online::kRelayInternal);
    host->Do([](PenguinMultiplayerLobby& l) { l.RecreateLobbySamePlayers(false); });
    ASSERT_TRUE(Run([&] { return host->events.recreatingFailed > 0; }, 60, 0.02)) << host->Dump();
    const int waits[] = {500, 1000, 2000, 4000, 8000, 10000, 10000};
    auto attempts = host->TimesOf("Attempting to create relay allocation...");
    ASSERT_EQ(attempts.size(), 8u);  // the room's own, then seven
    attempts.erase(attempts.begin());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(host->Logged(engine::Format("Failed to allocate relay, attempt {0}/7. Retrying in {1}ms...", i + 1,
                                                waits[i])));
    auto failures = host->TimesOf("Failed to allocate relay, attempt ");
    auto failed = host->TimesOf("Failed to allocate relay after 7 attempts. Please check your internet connection.");
    ASSERT_EQ(failures.size(), 7u);
    ASSERT_EQ(failed.size(), 1u);
    // Each wait runs from the failure's log to the next attempt (the seventh to the final error).
    for (int i = 0; i < 7; ++i) {
        double next = i < 6 ? attempts[i + 1] : failed[0];
        EXPECT_NEAR(next - failures[i], waits[i] / 1000.0, 0.03) << i;
    }
    EXPECT_NEAR(failed[0] - attempts[0], 35.5, 1.0);
    EXPECT_EQ(host->events.recreating, 1);
    EXPECT_TRUE(host->lobby().wasLobbyHost);

    // A snapshot of a device that was not the host recreates nothing.
    guest->lobby().wasLobbyHost = false;
    guest->Do([](PenguinMultiplayerLobby& l) { l.RecreateLobbySamePlayers(true); });
    RunFor(0.5);
    EXPECT_EQ(guest->events.recreating, 0);
    EXPECT_EQ(guest->Count("Host resetting network manager..."), 0);
}

TEST_F(ReconnectTest, PauseHelperRemembersTheRoleAndDropsTheRelay) {
    HostRoom();
    engine::Engine::Scope scope(host->engine);
    auto* helper = engine::GameObject::Create("RelayManager")->AddComponent<NetworkPauseManager>();
    helper->SaveRelayData();
    EXPECT_TRUE(helper->wasHost);
    EXPECT_TRUE(host->Logged("Saved relay data: JoinCode=, WasHost=True"));
    helper->DisconnectFromRelay();
    EXPECT_TRUE(host->Logged("Disconnecting from Relay before sharing"));
    EXPECT_FALSE(host->network().IsListening());
}

}  // namespace
}  // namespace lobbytest
