// Hosting a room and joining it by its code, against a real server and through its relay.
#include "platform/online/reasons.h"
#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

TEST_F(LobbyServiceTest, HostingPublishesRelayGenerationVersionAndProfile) {
    std::string code = HostRoom();
    ASSERT_FALSE(code.empty());
    json lobby = OnlyLobby();
    EXPECT_EQ(lobby["name"], "NameLobby4711");
    EXPECT_EQ(lobby["isPrivate"], true);
    EXPECT_EQ(lobby["maxPlayers"], 2);

    // The published relay code is the join code of the host's allocation, which the host is bound to.
    json relay = AdminRelay()["allocations"];
    ASSERT_EQ(relay.size(), 1u);
    EXPECT_EQ(lobby["data"]["PenguinLobby"]["value"], relay[0]["joinCode"]);
    EXPECT_EQ(lobby["data"]["PenguinLobby"]["visibility"], "member");
    EXPECT_EQ(lobby["data"]["RelayGeneration"]["value"], "1");
    EXPECT_EQ(lobby["data"]["RelayGeneration"]["visibility"], "member");
    EXPECT_EQ(lobby["data"]["AppsVersion"]["value"], PenguinMultiplayerLobby::kAppVersion);
    EXPECT_EQ(lobby["data"]["AppsVersion"]["visibility"], "public");
    ASSERT_TRUE(Run([&] { return AdminRelay()["allocations"][0]["host"]["bound"] == true; }));

    ASSERT_EQ(lobby["players"].size(), 1u);
    EXPECT_EQ(lobby["players"][0]["data"]["PlayerName"]["value"], "Host");
    EXPECT_EQ(lobby["players"][0]["data"]["PlayerSkin"]["value"], "3");

    PenguinMultiplayerLobby& l = host->lobby();
    EXPECT_TRUE(host->Do([](PenguinMultiplayerLobby& s) { return s.IsLobbyHost(); }));
    EXPECT_EQ(l.currentRelayCode, relay[0]["joinCode"].get<std::string>());
    EXPECT_EQ(l.relayGeneration, 1);
    EXPECT_EQ(l.player1Id, host->online().PlayerId());
    EXPECT_TRUE(host->Logged("[RelayLifetime] Relay Generation: 1 (Original)"));
    EXPECT_EQ(host->events.order, std::vector<std::string>{"OnCreatedLobbyJoined"});
    // The host is subscribed to its lobby's change events.
    ASSERT_TRUE(Run([&] { return l.lobbyEvents != nullptr; }));
}

// A creation that fails at a service: "Creating lobby...", then "Failed to create lobby!", no host,
// and no lobby left behind, on the device or at the service.
TEST_F(LobbyServiceTest, FailedCreationsReportAndStartNoHost) {
    struct Case {
        const char* operation;
        int reason;
        bool relayAllocated;  // the relay was asked for an allocation
        int generation;
    };
    const Case cases[] = {
        {"createLobby", online::kLobbyInternal, false, 0},
        {"createAllocation", online::kRelayInternal, false, 0},
        {"updateLobbyData", online::kLobbyInternal, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        TearDown();
        SetUp();
        Fault(c.operation, 1, c.reason);
        host->Do([](PenguinMultiplayerLobby& l) { l.CreateLobby("NameLobby1", true); });
        ASSERT_TRUE(Run([&] { return host->events.createdFailed > 0; })) << host->Dump();
        ASSERT_TRUE(Run([&] { return AdminLobbies()["lobbies"].empty(); }, 2));
        RunFor(0.5);
        EXPECT_EQ(host->events.order, (std::vector<std::string>{"OnCreatedLobbyJoined", "OnCreatedLobbyFailed"}));
        EXPECT_FALSE(host->lobby().joinLobby);
        EXPECT_EQ(host->lobby().phase, PenguinMultiplayerLobby::LobbyPhase::None);
        EXPECT_EQ(host->lobby().relayGeneration, c.generation);
        EXPECT_EQ(AdminRelay()["allocations"].size(), c.relayAllocated ? 1u : 0u);
        EXPECT_FALSE(host->network().IsListening());
        EXPECT_FALSE(host->roster()->onLobbyActiveted);
    }
}

TEST_F(LobbyServiceTest, GuestJoinsByCodeThroughTheRelay) {
    std::string code = HostRoom();
    ASSERT_FALSE(code.empty());
    // Room codes are typed by hand: case and stray spaces do not matter to the service.
    std::string typed = " " + code + " ";
    for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    guest->Do([typed](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(typed); });
    ASSERT_TRUE(Run([&] { return BothConnected(); })) << guest->Dump();

    PenguinMultiplayerLobby& g = guest->lobby();
    EXPECT_EQ(g.currentRelayCode, host->lobby().currentRelayCode);
    EXPECT_EQ(g.player1Id, host->online().PlayerId());
    EXPECT_EQ(g.player2Id, guest->online().PlayerId());
    EXPECT_TRUE(guest->Logged("[SetupLobby] Successfully joined relay on attempt 1"));
    EXPECT_TRUE(guest->Logged("[SetupLobby] Relay Generation: 1 (Original)"));
    EXPECT_TRUE(guest->roster()->onLobbyActiveted);

    // The guest's profile reaches the lobby, and the host's record learns of it by change events.
    ASSERT_TRUE(Run([&] {
        const auto& hl = host->lobby().joinLobby;
        return hl && hl->players.size() == 2 && hl->players[1].data.count("PlayerName") &&
               hl->players[1].data.at("PlayerName").value == "Guest";
    })) << host->Dump();
    auto profile = host->Do([](PenguinMultiplayerLobby& l) { return l.GetPlayerLobbyData(1); });
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "Guest");
    EXPECT_EQ(profile->skin, 5);
    EXPECT_EQ(profile->playerId, guest->online().PlayerId());
    EXPECT_EQ(host->lobby().player2Id, guest->online().PlayerId());

    // Same version: no notice after the 1-second wait.
    RunFor(1.5);
    EXPECT_EQ(guest->Count("App version mismatch"), 0);
    EXPECT_EQ(guest->events.order, std::vector<std::string>{"OnJoinLobby"});
    // Traffic really goes through the relay.
    json relay = AdminRelay()["allocations"][0];
    EXPECT_EQ(relay["joiner"]["bound"], true);
    EXPECT_GT(relay["host"]["forwarded"].get<int>() + relay["joiner"]["forwarded"].get<int>(), 0);
}

TEST_F(LobbyServiceTest, VersionMismatchShowsNoticeAndClosingItLeaves) {
    std::string code = HostRoom();
    guest->lobby().applicationVersion = "0.9.0";
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return guest->Count("App version mismatch") > 0; })) << guest->Dump();
    std::string expectedLog = std::string("App version mismatch: Lobby version ") +
                              PenguinMultiplayerLobby::kAppVersion + ", Current version 0.9.0";
    EXPECT_TRUE(guest->Logged(expectedLog));
    Notice& n = *guest->notice;
    EXPECT_EQ(n.txtTitle->text(), "Notice!");
    EXPECT_EQ(n.txtDesc->text(), std::string("Your app version does not match the host. \n\n Host: v") +
                                     PenguinMultiplayerLobby::kAppVersion + ", yours: v0.9.0");
    // The check comes one second after the set-up.
    auto setupDone = guest->TimesOf("[SetupLobby] Player skin index");
    auto check = guest->TimesOf("App version mismatch");
    ASSERT_EQ(setupDone.size(), 1u);
    EXPECT_NEAR(check[0] - setupDone[0], 1.0, 0.06);

    int menuLoads = guest->Count("scene loaded: Menu");
    {
        engine::Engine::Scope scope(guest->engine);
        n.btnCloseIndependent->onClick.Invoke();
    }
    ASSERT_TRUE(Run([&] { return OnlyLobby()["players"].size() == 1 && !guest->lobby().joinLobby; }));
    // The guest's removal reached the host before the guest's network went down.
    EXPECT_TRUE(Run([&] { return host->roster()->penguinDataNetworkList.Count() == 1; }));
    EXPECT_FALSE(guest->network().IsListening());
    EXPECT_FALSE(guest->roster()->onLobbyActiveted);
    EXPECT_EQ(guest->lobby().lobbyEvents, nullptr);
    EXPECT_EQ(guest->Count("scene loaded: Menu"), menuLoads + 1);
}

// The service still counts this player as a member (say, after a crash): the join is refused with
// 16409 and the device finds its lobby among the joined ones and connects, with no version check.
TEST_F(LobbyServiceTest, AlreadyMemberReconnectsThroughJoinedLobbies) {
    std::string code = HostRoom();
    auto joined = [&] {
        engine::Engine::Scope scope(guest->engine);
        return guest->online().JoinLobbyByCode(code);
    }();
    ASSERT_TRUE(Run([&] { return joined.done(); }));
    ASSERT_TRUE(joined.result());
    guest->lobby().applicationVersion = "0.9.0";  // would show a notice on the ordinary path
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return BothConnected(); })) << guest->Dump();
    EXPECT_TRUE(guest->Logged("Player is already a member. Attempting to reconnect..."));
    EXPECT_TRUE(guest->Logged("Successfully reconnected to existing lobby"));
    RunFor(2);
    EXPECT_EQ(guest->Count("App version mismatch"), 0);
    EXPECT_EQ(guest->Count("Lobby data or app version not found."), 0);
    EXPECT_EQ(guest->events.joinFailed, 0);

    // A conflict for a lobby this player is not in ends in a failed join.
    Device third("Third", srv->httpPort());
    third.WatchEvents();
    Fault("joinLobbyByCode", 1, online::kLobbyAlreadyMember);
    third.Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    auto start = std::chrono::steady_clock::now();
    while (third.events.joinFailed == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        third.engine.Step(0.05);
        std::this_thread::sleep_for(std::chrono::microseconds(600));
    }
    EXPECT_TRUE(third.Logged("Could not find the lobby with the provided code in joined lobbies"));
    EXPECT_EQ(third.events.order, (std::vector<std::string>{"OnJoinLobby", "OnJoinFailed"}));
}

TEST_F(LobbyServiceTest, RefusedJoinOnlyRaisesJoinFailed) {
    guest->Do([](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode("NOPE42"); });
    ASSERT_TRUE(Run([&] { return guest->events.joinFailed > 0; }));
    RunFor(3);
    EXPECT_EQ(guest->events.order, (std::vector<std::string>{"OnJoinLobby", "OnJoinFailed"}));
    EXPECT_FALSE(guest->lobby().joinLobby);
    EXPECT_EQ(guest->Count("[SetupLobby]"), 0);
    EXPECT_FALSE(guest->network().IsListening());
}

// A lobby whose host has not published a relay yet: 5 reads 2000 ms apart, then a failed join;
// the player stays a member.
TEST_F(LobbyServiceTest, LobbyWithoutRelayKeyFailsAfterFiveReads) {
    servertest::Player owner = NewPlayer("owner");
    json created = CreateLobby(owner);
    std::string code = created["lobbyCode"];
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return guest->events.joinFailed > 0; }, 30)) << guest->Dump();
    auto missing = guest->TimesOf("[SetupLobby] Lobby data does not contain relay key!");
    auto attempts = guest->TimesOf(": Fetching latest lobby data...");
    ASSERT_EQ(missing.size(), 5u);
    ASSERT_EQ(attempts.size(), 5u);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(attempts[i] - missing[i - 1], 2.0, 0.06) << i;
    EXPECT_TRUE(guest->Logged("[SetupLobby] Attempt 5/5: Fetching latest lobby data..."));
    EXPECT_TRUE(guest->lobby().joinLobby.has_value());
    EXPECT_EQ(OnlyLobby()["players"].size(), 2u);
    EXPECT_FALSE(guest->network().IsListening());
}

// Every read of the set-up fails: the last attempt goes on with the record the join answered.
TEST_F(LobbyServiceTest, FetchFailingFiveTimesStillJoinsWithTheHeldRecord) {
    std::string code = HostRoom();
    // The host reads the lobby too when the guest comes in, and may take some of the injected
    // faults: arm more than the guest's five reads and disarm once all five have failed.
    Fault("getLobby", 50, online::kLobbyInternal);
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return guest->Count("[SetupLobby] Failed to fetch lobby data: ") >= 5; })) << guest->Dump();
    Fault("getLobby", 0, online::kLobbyInternal);
    ASSERT_TRUE(Run([&] { return BothConnected(); })) << guest->Dump();
    EXPECT_EQ(guest->Count("[SetupLobby] Failed to fetch lobby data: "), 5);
    EXPECT_EQ(guest->Count("[JoinRelay] Attempting to join relay"), 1);
    EXPECT_TRUE(guest->Logged("[SetupLobby] Successfully joined relay on attempt 5"));
}

// A relay that cannot be joined: 5 attempts with fresh reads, then the player leaves the lobby.
TEST_F(LobbyServiceTest, UnjoinableRelayRemovesThePlayerAfterFiveAttempts) {
    servertest::Player owner = NewPlayer("owner");
    json created = CreateLobby(owner, 2, true,
                               json{{"PenguinLobby", {{"value", "QQQQQQ"}, {"visibility", "member"}}},
                                    {"AppsVersion", {{"value", "1.0.0"}, {"visibility", "public"}}}});
    std::string code = created["lobbyCode"];
    guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
    ASSERT_TRUE(Run([&] { return guest->events.joinFailed > 0; }, 30)) << guest->Dump();
    EXPECT_EQ(guest->Count("[SetupLobby] Lobby data fetched"), 5);
    EXPECT_EQ(guest->Count("[JoinRelay] DIAGNOSIS: Join code not found. The relay session may have been closed."), 5);
    EXPECT_TRUE(guest->Logged("[SetupLobby] Relay Generation: unknown (Unknown)"));
    EXPECT_TRUE(guest->Logged("[SetupLobby] Failed to join relay after all retries - allocation is null."));
    EXPECT_FALSE(guest->lobby().joinLobby);
    EXPECT_EQ(OnlyLobby()["players"].size(), 1u);
    EXPECT_EQ(guest->events.order, (std::vector<std::string>{"OnJoinLobby", "OnJoinFailed"}));
}

// The relay service's reasons are told apart in the join diagnosis.
TEST_F(LobbyServiceTest, RelayJoinDiagnosisNamesTheReason) {
    struct Case {
        int reason;
        const char* diagnosis;
    };
    const Case cases[] = {
        {online::kRelayAllocationNotFound,
         "[JoinRelay] DIAGNOSIS: Relay allocation has expired or doesn't exist. Host needs to refresh/recreate the lobby."},
        {online::kRelayJoinCodeNotFound, "[JoinRelay] DIAGNOSIS: Join code not found. The relay session may have been closed."},
        {online::kRelayUnauthorized,
         "[JoinRelay] DIAGNOSIS: Invalid or expired relay join code. Host needs to create a new relay allocation."},
        {online::kRelayInternal, "[JoinRelay] DIAGNOSIS: Unknown relay error. This may be a network or service issue."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A refused token is renewed and the call repeated once, unseen: refuse both.
        Fault("joinAllocation", c.reason == online::kRelayUnauthorized ? 2 : 1, c.reason);
        auto t = guest->Do([](PenguinMultiplayerLobby& l) { return l.JoinRelay("ABCDEF"); });
        ASSERT_TRUE(Run([&] { return t.done(); }));
        EXPECT_FALSE(t.result());
        ASSERT_FALSE(guest->logs.empty());
        const std::string& last = guest->logs.back().text;
        EXPECT_EQ(last.rfind("[JoinRelay] ", 0), 0u);
        EXPECT_NE(last.find(std::to_string(c.reason)), std::string::npos);
        EXPECT_NE(last.find("ABCDEF"), std::string::npos);
        EXPECT_EQ(last.substr(last.find('\n') + 1), c.diagnosis);
    }
    auto empty = guest->Do([](PenguinMultiplayerLobby& l) { return l.JoinRelay(""); });
    ASSERT_TRUE(Run([&] { return empty.done(); }));
    EXPECT_FALSE(empty.result());
    EXPECT_TRUE(guest->Logged("[JoinRelay] Join code is null or empty - cannot join relay"));
}

TEST_F(LobbyServiceTest, LeaveAndDeleteClearTheLobbyOnlyWhenTheServiceAgrees) {
    Pair();
    // The change subscription is made after the join; a leave must find it there to end it.
    ASSERT_TRUE(Run([&] { return guest->lobby().lobbyEvents != nullptr; }));
    // A refused leave keeps the record.
    Fault("removePlayer", 1, online::kLobbyInternal);
    guest->Do([](PenguinMultiplayerLobby& l) { l.LeaveLobby(); });
    ASSERT_TRUE(Run([&] { return guest->Count("16000") > 0; }));
    EXPECT_TRUE(guest->lobby().joinLobby);
    EXPECT_EQ(guest->lobby().lobbyEvents, nullptr);  // the subscription went first
    // A guest may not kick: nothing is sent.
    std::string hostId = host->online().PlayerId();
    guest->Do([hostId](PenguinMultiplayerLobby& l) { l.KickPlayer(hostId); });
    RunFor(0.5);
    EXPECT_EQ(OnlyLobby()["players"].size(), 2u);
    guest->Do([](PenguinMultiplayerLobby& l) { l.LeaveLobby(); });
    ASSERT_TRUE(Run([&] { return !guest->lobby().joinLobby; }));
    EXPECT_EQ(OnlyLobby()["players"].size(), 1u);

    Fault("deleteLobby", 1, online::kLobbyInternal);
    host->Do([](PenguinMultiplayerLobby& l) { l.DeleteLobby(); });
    ASSERT_TRUE(Run([&] { return host->Count("16000") > 0; }));
    EXPECT_TRUE(host->lobby().joinLobby);
    EXPECT_EQ(host->lobby().previousLobbyName, "NameLobby4711");
    EXPECT_TRUE(host->lobby().wasLobbyHost);
    host->Do([](PenguinMultiplayerLobby& l) { l.DeleteLobby(); });
    ASSERT_TRUE(Run([&] { return !host->lobby().joinLobby; }));
    EXPECT_TRUE(AdminLobbies()["lobbies"].empty());
}

TEST_F(LobbyServiceTest, ASecondCopyDestroysItselfAndTheFirstKeepsItsLobby) {
    std::string code = HostRoom();
    engine::Ref<PenguinMultiplayerLobby> second;
    {
        engine::Engine::Scope scope(host->engine);
        host->engine.RegisterScene("Menu2", [&] {
            second = AddLobbySession(*engine::GameObject::Create("PenguinMultiplayerLobby"));
        });
        host->engine.LoadSceneNow("Menu2");
    }
    RunFor(0.2);
    EXPECT_FALSE(second);
    {
        engine::Engine::Scope scope(host->engine);
        EXPECT_EQ(PenguinMultiplayerLobby::Instance.get(), host->lobbyRef.get());
    }
    ASSERT_TRUE(host->lobby().joinLobby);
    EXPECT_EQ(host->lobby().joinLobby->lobbyCode, code);
    // The destroyed copy dropped its transport-failure handler: a failure reaches one handler only.
    {
        engine::Engine::Scope scope(host->engine);
        host->network().OnTransportFailure.Invoke();
    }
    EXPECT_EQ(host->Count("Transport failure detected!"), 1);
}

}  // namespace
}  // namespace lobbytest
