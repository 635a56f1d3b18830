// Relay lifetime: the host's refresh after 110 s alone in the menu, and guests following a
// changed relay code.
#include "platform/online/reasons.h"
#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

class RelayTest : public LobbyServiceTest {
protected:
    std::string LobbyValue(const std::string& key) {
        json l = OnlyLobby();
        return l["data"].contains(key) ? l["data"][key]["value"].get<std::string>() : "";
    }
};

TEST_F(RelayTest, HostAloneInTheMenuRefreshesAfter110Seconds) {
    ASSERT_FALSE(HostRoom().empty());
    std::string oldCode = host->lobby().currentRelayCode;
    // Outside the menu the timer stands still.
    float before = host->lobby().relayRefreshTimer;
    {
        engine::Engine::Scope scope(host->engine);
        host->engine.LoadSceneNow("Endless");
    }
    RunFor(120, 0.25);
    EXPECT_EQ(host->lobby().relayRefreshTimer, before);
    {
        engine::Engine::Scope scope(host->engine);
        host->engine.LoadSceneNow("Menu");
    }
    RunFor(108, 0.25);
    EXPECT_EQ(host->Count("triggering refresh"), 0);
    ASSERT_TRUE(Run([&] { return host->events.relayChanged > 0; }, 10)) << host->Dump();

    EXPECT_EQ(host->Count("[RelayLifetime] Relay allocation has been active for"), 1);
    EXPECT_TRUE(host->Logged("[RelayLifetime] Relay Generation: 2 (2nd Refresh)"));
    EXPECT_EQ(host->lobby().relayGeneration, 2);
    std::string newCode = host->lobby().currentRelayCode;
    EXPECT_NE(newCode, oldCode);
    EXPECT_EQ(LobbyValue("PenguinLobby"), newCode);
    EXPECT_EQ(LobbyValue("RelayGeneration"), "2");
    EXPECT_TRUE(host->Logged("[RelayLifetime] VERIFIED: Lobby data contains correct relay code: " + newCode +
                             ", Generation: 2"));
    EXPECT_FALSE(host->lobby().isRefreshingRelay);
    EXPECT_LT(host->lobby().relayRefreshTimer, 2.0f);
    EXPECT_TRUE(host->network().IsHost());
    // The host is bound to the new allocation.
    ASSERT_TRUE(Run([&] {
        json relay = AdminRelay();
        for (const json& a : relay["allocations"])
            if (a["joinCode"] == newCode) return a["host"]["bound"] == true;
        return false;
    }));
}

// A member that is not connected while the host refreshes hears of the new code and follows it.
TEST_F(RelayTest, GuestFollowsTheRefreshedRelayCode) {
    Pair();
    // While the guest is there the timer does not move.
    float before = host->lobby().relayRefreshTimer;
    RunFor(115, 0.25);
    EXPECT_EQ(host->lobby().relayRefreshTimer, before);
    EXPECT_EQ(host->Count("triggering refresh"), 0);
    ASSERT_TRUE(BothConnected());

    {
        engine::Engine::Scope scope(guest->engine);
        guest->network().Shutdown();
    }
    ASSERT_TRUE(Run([&] { return host->network().ConnectedClientsIds().size() == 1; })) << host->Dump();
    ASSERT_TRUE(Run([&] { return host->events.relayChanged > 0; }, 120, 0.1)) << host->Dump();
    std::string newCode = host->lobby().currentRelayCode;
    ASSERT_TRUE(Run([&] { return guest->Count("Reconnecting to new relay: " + newCode) > 0; })) << guest->Dump();
    ASSERT_TRUE(Run([&] { return BothConnected(); }, 15)) << guest->Dump();
    EXPECT_EQ(guest->lobby().currentRelayCode, newCode);
    EXPECT_EQ(guest->events.relayChanged, 1);
    auto began = guest->TimesOf("Reconnecting to new relay: ");
    auto joined = guest->TimesOf("[JoinRelay] Attempting to join relay with code: " + newCode);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_NEAR(joined[0] - began[0], 5.0, 0.15);  // 2 s of transport clean-up, 3 s more
    // The host ignores its own change.
    EXPECT_EQ(host->Count("Reconnecting to new relay"), 0);
}

// A guest that connects while the new allocation registers: the refresh is called off.
TEST_F(RelayTest, GuestArrivingDuringTheWaitCancelsTheRefresh) {
    std::string code = HostRoom();
    std::string oldCode = host->lobby().currentRelayCode;
    host->lobby().relayRefreshTimer = 109.9f;
    ASSERT_TRUE(Run([&] { return host->Count("Waiting 3 seconds for relay allocation") > 0; }));
    EXPECT_EQ(host->lobby().relayGeneration, 2);
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return BothConnected(); }, 2.5, 0.01)) << guest->Dump();
    ASSERT_TRUE(Run([&] { return !host->lobby().isRefreshingRelay; }));
    EXPECT_TRUE(host->Logged("[RelayLifetime] CANCELING relay refresh - a second player joined during allocation!"));
    EXPECT_EQ(host->lobby().relayGeneration, 1);
    EXPECT_EQ(host->lobby().currentRelayCode, oldCode);
    EXPECT_EQ(LobbyValue("PenguinLobby"), oldCode);
    EXPECT_EQ(LobbyValue("RelayGeneration"), "1");
    RunFor(2);
    EXPECT_TRUE(BothConnected());
    EXPECT_EQ(host->events.relayChanged, 0);
}

TEST_F(RelayTest, RefreshGuardsAndAFailedAllocationChangeNothing) {
    host->Do([](PenguinMultiplayerLobby& l) { l.RefreshRelayAllocation(); });
    EXPECT_TRUE(host->Logged("[RelayLifetime] Only host can refresh relay allocation"));
    HostRoom();
    std::string oldCode = host->lobby().currentRelayCode;
    // While a refresh runs, another is skipped. (The flag is set by hand: a refresh whose
    // allocation is answered at once may be over before a second call could probe it.)
    host->lobby().isRefreshingRelay = true;
    host->Do([](PenguinMultiplayerLobby& l) { l.RefreshRelayAllocation(); });
    EXPECT_TRUE(host->Logged("[RelayLifetime] Relay refresh already in progress - skipping"));
    EXPECT_EQ(host->Count("[RelayLifetime] Starting relay allocation refresh..."), 0);
    host->lobby().isRefreshingRelay = false;
    Fault("createAllocation", 1, online::kRelayInternal);
    host->Do([](PenguinMultiplayerLobby& l) { l.RefreshRelayAllocation(); });
    EXPECT_EQ(host->Count("[RelayLifetime] Starting relay allocation refresh..."), 1);
    ASSERT_TRUE(Run([&] { return !host->lobby().isRefreshingRelay; }));
    EXPECT_TRUE(host->Logged("[RelayLifetime] Failed to allocate new relay during refresh"));
    EXPECT_EQ(host->lobby().relayGeneration, 1);
    EXPECT_EQ(host->lobby().currentRelayCode, oldCode);
    EXPECT_EQ(LobbyValue("RelayGeneration"), "1");
    EXPECT_TRUE(host->network().IsHost());
}

// A switch to a code the relay does not know: 7 joins with the capped doubling waits, then the
// guest stays disconnected.
TEST_F(RelayTest, SwitchToAnUnknownCodeGivesUpAfterSevenAttempts) {
    Pair();
    guest->Do([](PenguinMultiplayerLobby& l) { l.ClientMenyesuaikanDenganCurrentRelayCode("QQQQQQ"); });
    ASSERT_TRUE(Run([&] { return guest->Count("Failed to join new relay after 7 attempts") > 0; }, 60, 0.02))
        << guest->Dump();
    EXPECT_TRUE(guest->Logged("Failed to join new relay after 7 attempts. Please check your internet connection."));
    const int waits[] = {500, 1000, 2000, 4000, 8000, 10000, 10000};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(guest->Logged(engine::Format("Failed to join relay, attempt {0}/7. Retrying in {1}ms...", i + 1,
                                                 waits[i])))
            << i;
    // Each wait runs from the failure's log to the next attempt (or to the final error).
    auto began = guest->TimesOf("Reconnecting to new relay: QQQQQQ");
    auto cleaned = guest->TimesOf("Cleanup complete - ready for reconnection");
    auto failures = guest->TimesOf("Failed to join relay, attempt ");
    auto joins = guest->TimesOf("[JoinRelay] Attempting to join relay with code: QQQQQQ");
    auto end = guest->TimesOf("Failed to join new relay after");
    ASSERT_EQ(joins.size(), 7u);
    ASSERT_EQ(failures.size(), 7u);
    EXPECT_NEAR(cleaned[0] - began[0], 2.0, 0.03);
    EXPECT_NEAR(joins[0] - cleaned[0], 3.0, 0.03);
    for (int i = 0; i < 7; ++i) {
        double next = i < 6 ? joins[i + 1] : end[0];
        EXPECT_NEAR(next - failures[i], waits[i] / 1000.0, 0.03) << i;
    }
    // The whole give-up takes 40.5 s of game time besides the seven join calls, which take as
    // long as the real server does while the fixture's game time runs on.
    double calls = 0;
    for (int i = 0; i < 7; ++i) calls += failures[i] - joins[i];
    EXPECT_NEAR(end[0] - began[0] - calls, 40.5, 0.3);
    EXPECT_EQ(guest->lobby().currentRelayCode, "QQQQQQ");
    EXPECT_FALSE(guest->network().IsListening());
    EXPECT_EQ(guest->events.relayChanged, 0);
}

// A second switch while one runs does not start another: the running one takes the newer code.
TEST_F(RelayTest, ASecondSwitchHandsItsCodeToTheRunningOne) {
    Pair();
    std::string code = host->lobby().currentRelayCode;
    guest->Do([](PenguinMultiplayerLobby& l) { l.ClientMenyesuaikanDenganCurrentRelayCode("QQQQQQ"); });
    RunFor(1);
    guest->Do([code](PenguinMultiplayerLobby& l) { l.ClientMenyesuaikanDenganCurrentRelayCode(code); });
    EXPECT_TRUE(guest->Logged("Relay switch already in progress - it will use code: " + code));
    ASSERT_TRUE(Run([&] { return BothConnected() && !guest->lobby().isSwitchingRelay; }, 15)) << guest->Dump();
    EXPECT_EQ(guest->Count("Reconnecting to new relay: "), 1);
    EXPECT_TRUE(guest->Logged("Switching to the newer relay code: " + code));
    EXPECT_EQ(guest->Count("[JoinRelay] Attempting to join relay with code: QQQQQQ"), 0);
    EXPECT_TRUE(guest->Logged("Successfully joined relay on attempt 1"));
    EXPECT_EQ(guest->lobby().currentRelayCode, code);
    EXPECT_EQ(guest->events.relayChanged, 1);
}

TEST(RelayBackoff, DoublesFromHalfASecondUpToTenSeconds) {
    const int expected[] = {500, 1000, 2000, 4000, 8000, 10000, 10000};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(PenguinMultiplayerLobby::RetryDelayMs(i), expected[i]) << i;
    EXPECT_EQ(PenguinMultiplayerLobby::RetryDelayMs(40), 10000);
}

TEST(GenerationLabel, OrdinalsOfTheFirstFourAndThElsewhere) {
    const std::pair<int, const char*> cases[] = {{1, "Original"},      {2, "2nd Refresh"}, {3, "3rd Refresh"},
                                                 {4, "4th Refresh"},   {5, "5th Refresh"}, {0, "0th Refresh"},
                                                 {21, "21th Refresh"}, {-1, "-1th Refresh"}};
    for (const auto& [generation, label] : cases)
        EXPECT_EQ(PenguinMultiplayerLobby::GetGenerationLabel(generation), label) << generation;
}

}  // namespace
}  // namespace lobbytest
