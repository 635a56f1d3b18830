// The roster over two (or three) peers: starting a session fills the records through the server
// procedures, approval answers with its texts, lookups answer the all-zero record for what is
// missing, removals check their sender, callbacks follow the role, and a second session after a
// teardown works like the first.
#include <gtest/gtest.h>

#include "coop/MyNetworkManager.h"
#include "coop/NetworkHelper.h"
#include "tests/coop/roster_fixture.h"

namespace rostertest {
namespace {

using engine::Format;

std::string NameLog(const std::string& name, uint64_t id) {
    return Format("[SetPlayerNameServerRpc] Set player name: {0} for clientId: {1}", name, id);
}
std::string IdLog(const std::string& playerId, uint64_t id) {
    return Format("[PenguinMultiplayerManager] New connection - set playerId {0} for clientId {1}",
                  playerId, id);
}
std::string SkinLog(int skin, uint64_t id) {
    return Format("[SetSkinServerRpc] Set skin: {0} for clientId: {1}", skin, id);
}

TEST_F(RosterTest, HostStartFillsTheHostRecordFromItsOwnProcedures) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Host(host);

    ASSERT_TRUE(host.nm.IsHost());
    EXPECT_EQ(host.Records(), (std::vector<PenguinData>{Record(0, 3, "Hosty", host.playerId)}));
    // Name, id and skin arrive in this order, each as the host's own procedure.
    int name = host.InfoIndex(NameLog("Hosty", 0));
    int id = host.InfoIndex(IdLog(host.playerId, 0));
    int skin = host.InfoIndex(SkinLog(3, 0));
    ASSERT_GE(name, 0);
    EXPECT_LT(name, id);
    EXPECT_LT(id, skin);

    PenguinMultiplayerManager& r = host.roster();
    EXPECT_TRUE(r.onLobbyActiveted);
    EXPECT_EQ(r.playerNameHost, "Hosty");
    EXPECT_EQ(host.In([&] { return r.GetPlayerName(); }), "Hosty");
    EXPECT_TRUE(host.In([&] { return r.GetPenguinData(); }) ==
                Record(0, 3, "Hosty", host.playerId));
    EXPECT_EQ(host.In([] { return GameMode::gameMode()->playerType; }),
              GameMode::PlayerType::multiplayer);
    EXPECT_EQ(host.events.count("OnLobbySuccessCreated"), 1);
    EXPECT_EQ(host.events.count("OnTryingToJoinGame"), 0);
    // One change per write: the record added, then its name, id and skin.
    EXPECT_EQ(host.events.count("OnPenguinDataNetworkChanged"), 4);
    EXPECT_EQ(r.penguinDataNetworkListBayangan,
              (std::vector<PenguinDataBayangan>{{0, 3, "Hosty", host.playerId}}));
    // Screens and lobby layer are absent here: each is a logged skip.
    EXPECT_TRUE(host.Warned(
        "[PenguinMultiplayerManager] LobbyUI is missing; the lobby screen is left as it is"));
    EXPECT_TRUE(host.Warned(
        "[UpdatePlayerLobbyDataHelper] The lobby layer is missing, skipping lobby update"));
    EXPECT_EQ(host.In([] { return NetworkHelper::GetGuestClientID(); }), 0u);

    // The network layer's manager object stops the session.
    host.In([] { MyNetworkManager::myNetworkManager->StopHost(); });
    EXPECT_FALSE(host.nm.IsListening());
}

TEST_F(RosterTest, GuestConnectFillsItsRecordAndRefreshesTheHostRecord) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    Step(3);

    const std::vector<PenguinData> expected{Record(0, 3, "Hosty", host.playerId),
                                            Record(1, 5, "Guesty", guest.playerId)};
    EXPECT_EQ(host.Records(), expected);
    EXPECT_EQ(guest.Records(), expected);
    EXPECT_TRUE(host.Info(NameLog("Guesty", 1)));
    EXPECT_TRUE(host.Info(IdLog(guest.playerId, 1)));
    EXPECT_TRUE(host.Info(SkinLog(5, 1)));
    // The host's own record is refreshed on every connection.
    EXPECT_EQ(host.CountInfo(NameLog("Hosty", 0)), 2);
    // The guest's skin is not mirrored into the lobby from the host: only the host's own pushes
    // were attempted.
    EXPECT_EQ(
        std::count(
            host.warnings.begin(), host.warnings.end(),
            "[UpdatePlayerLobbyDataHelper] The lobby layer is missing, skipping lobby update"),
        2);

    PenguinMultiplayerManager& g = guest.roster();
    EXPECT_EQ(guest.events.index("OnTryingToJoinGame"), 0);
    EXPECT_EQ(guest.events.count("OnLobbySuccessCreated"), 1);
    EXPECT_GE(guest.events.count("OnPenguinDataNetworkChanged"), 1);
    EXPECT_TRUE(g.onLobbyActiveted);
    EXPECT_EQ(g.playerNameClient, "Guesty");
    EXPECT_EQ(guest.In([&] { return g.GetPlayerName(); }), "Guesty");
    EXPECT_TRUE(guest.In([&] { return g.GetPenguinData(); }) == expected[1]);
    EXPECT_EQ(guest.In([] { return GameMode::gameMode()->playerType; }),
              GameMode::PlayerType::multiplayer);
    EXPECT_EQ(g.penguinDataNetworkListBayangan,
              (std::vector<PenguinDataBayangan>{{0, 3, "Hosty", host.playerId},
                                                {1, 5, "Guesty", guest.playerId}}));
    EXPECT_EQ(host.events.count("OnLobbySuccessCreated"), 2);
    EXPECT_EQ(host.In([] { return NetworkHelper::GetGuestClientID(); }), 1u);
    EXPECT_EQ(guest.In([] { return NetworkHelper::GetGuestClientID(); }), 0u);
}

TEST_F(RosterTest, LookupsOfMissingRecordsAnswerTheAllZeroRecord) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));

    for (Peer* p : {&host, &guest}) {
        PenguinMultiplayerManager& r = p->roster();
        SCOPED_TRACE(p->label);
        for (int index : {-1, 2, 5})
            EXPECT_TRUE(r.GetPenguinDataFromPlayerIndex(index).Equals(PenguinData{})) << index;
        EXPECT_TRUE(r.GetPenguinDataFromClientID(42).Equals(PenguinData{}));
        EXPECT_EQ(r.GetPenguinDataIndexFromClientId(42), -1);
        EXPECT_EQ(r.GetPenguinDataIndexFromClientId(1), 1);
        EXPECT_TRUE(r.GetPenguinDataFromPlayerIndex(1) == Record(1, 5, "Guesty", guest.playerId));
        EXPECT_TRUE(r.IsPlayerIndexConnected(1));
        EXPECT_FALSE(r.IsPlayerIndexConnected(2));
        // A real record is never mistaken for the missing one.
        EXPECT_FALSE(r.GetPenguinDataFromClientID(0).Equals(PenguinData{}));
    }
}

TEST_F(RosterTest, ApprovalAnswersWithItsTexts) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& early = AddPeer("early", PeerOptions("Early"));
    Peer& second = AddPeer("second", PeerOptions("Second"));
    Peer& third = AddPeer("third", PeerOptions("Third"));
    host.nm.Config().ConnectionApproval = true;
    Host(host);

    // Outside the character selection every join is refused.
    early.In([&] { early.roster().StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return !early.nm.IsListening(); }));
    EXPECT_EQ(early.nm.DisconnectReason(), "Game is already in started");
    EXPECT_EQ(early.events.count("OnFailedToJoinGame"), 1);

    host.In([&] { host.engine.LoadSceneNow("CharacterSelection"); });
    ASSERT_TRUE(Join(second, host));
    third.In([&] { third.roster().StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return !third.nm.IsListening(); }));
    EXPECT_EQ(third.nm.DisconnectReason(), "Game is already full");

    // Refused clients never got a record.
    ASSERT_EQ(host.Records().size(), 2u);
    EXPECT_EQ(host.Records()[1].playerName.ToString(), "Second");
    // Both refused clients have no lobby layer to ask for a reconnection: a logged skip.
    EXPECT_TRUE(
        third.Warned("[PenguinMultiplayerManager] The lobby layer is missing; no relay "
                     "reconnection is asked for"));
}

TEST_F(RosterTest, StoredNamesKeepWholeCharactersWithinSixtyOneBytes) {
    Peer& host = AddPeer("host", PeerOptions("Hosty"));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty"));
    Host(host);
    ASSERT_TRUE(Join(guest, host));

    const std::string a58(58, 'a'), a59(59, 'a'), a60(60, 'a');
    std::string emoji16;
    for (int i = 0; i < 16; ++i) emoji16 += "\xF0\x9F\x98\x80";
    const struct {
        std::string sent, stored;
    } cases[] = {
        {a59 + "\xC3\xA9", a59 + "\xC3\xA9"},  // 61 bytes: fits exactly
        {a60 + "\xC3\xA9", a60},               // the 2-byte character would need 62
        {a58 + "\xF0\x9F\x98\x80", a58},       // a 4-byte character is never split
        {emoji16, emoji16.substr(0, 15 * 4)},  // 64 bytes: 15 whole characters
        {"", ""},
    };
    for (const auto& c : cases) {
        guest.In([&] { guest.roster().SetPlayerNameServerRpc(c.sent); });
        ASSERT_TRUE(StepUntil([&] { return guest.Records()[1].playerName.ToString() == c.stored; }))
            << c.sent;
        EXPECT_EQ(host.Records()[1].playerName.ToString(), c.stored);
        EXPECT_LE(host.Records()[1].playerName.Length(), 61u);
    }
}

TEST_F(RosterTest, RemovalChecksTheSender) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    const auto both = host.Records();

    // A guest naming the host's record removes nothing.
    guest.In([&] { guest.roster().KickByClient(0); });
    Step(5);
    EXPECT_EQ(host.Records(), both);
    EXPECT_EQ(guest.Records(), both);
    EXPECT_TRUE(
        host.Warned("[RemovePlayerId_NetworkListServerRpc] clientId 1 may not remove the record of "
                    "clientId 0; ignored"));

    // Naming its own record removes it, on the host and then on the guest's copy.
    guest.In([&] { guest.roster().KickByClient(1); });
    ASSERT_TRUE(StepUntil([&] { return guest.Records().size() == 1; }));
    EXPECT_EQ(host.Records(), (std::vector<PenguinData>{both[0]}));

    // A procedure while the network is not listening is dropped with an error.
    Leave(guest);
    guest.In([&] { guest.roster().KickByClient(1); });
    EXPECT_TRUE(guest.TakeError("called while the network is not listening"));
}

TEST_F(RosterTest, TheServerMayRemoveAnyRecordAndKickByHostDisconnects) {
    Peer& host = AddPeer("host", PeerOptions("Hosty"));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty"));
    Host(host);
    ASSERT_TRUE(Join(guest, host));

    host.In([&] { host.roster().RemovePlayerId_NetworkListServerRpc(1); });
    EXPECT_EQ(host.Records().size(), 1u);
    host.In([&] { host.roster().KickByHost(1); });
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    // The guest learns of it as a failed join; the host's own bookkeeping asks for no relay repair
    // (the kicked client is not the local one).
    EXPECT_EQ(guest.events.count("OnFailedToJoinGame"), 1);
    EXPECT_FALSE(
        host.Warned("[PenguinMultiplayerManager] The lobby layer is missing; no relay reconnection "
                    "is asked for"));
}

TEST_F(RosterTest, DisconnectsKeepRecordsAndRaiseFailedJoinOncePerSide) {
    Peer& host = AddPeer("host", PeerOptions("Hosty"));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty").Lobby());
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    const auto both = host.Records();

    // The host goes away: the guest's own connection dropped, so it asks for a relay repair.
    host.In([&] { host.nm.Shutdown(); });
    ASSERT_TRUE(StepUntil([&] { return !guest.nm.IsListening(); }));
    EXPECT_EQ(guest.events.count("OnFailedToJoinGame"), 1);
    EXPECT_TRUE(guest.lobby()->needRefreshRelay);
    EXPECT_EQ(guest.Records(), both);  // nothing removes a record on a disconnect

    // A new session; this time the guest leaves and a relay refresh is already running.
    Leave(guest);
    host.In([&] {
        host.roster().UnsubscribeCallback();
        host.roster().penguinDataNetworkList.Clear();
    });
    guest.lobby()->needRefreshRelay = false;
    guest.lobby()->isRefreshingRelay = true;
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    host.events.lines.clear();
    Leave(guest);
    ASSERT_TRUE(StepUntil([&] { return host.nm.ConnectedClientsIds().size() == 1; }));
    Step(2);
    // On the host a guest's disconnection is a failed join too, raised once however many
    // sessions were hosted; the record stays.
    EXPECT_EQ(host.events.count("OnFailedToJoinGame"), 1);
    EXPECT_EQ(host.Records().size(), 2u);
    EXPECT_FALSE(
        guest.lobby()->needRefreshRelay);  // a deliberate shutdown raises no local disconnect
    // While a refresh runs, a dropped connection asks for nothing more.
    guest.In([&] { guest.roster().NetworkManager_OnClientDis(guest.nm.LocalClientId()); });
    EXPECT_FALSE(guest.lobby()->needRefreshRelay);
    guest.lobby()->isRefreshingRelay = false;
    guest.In([&] { guest.roster().NetworkManager_OnClientDis(guest.nm.LocalClientId()); });
    EXPECT_TRUE(guest.lobby()->needRefreshRelay);
}

TEST_F(RosterTest, UnsubscribeCallbackDetachesTheCallbacksOfTheRole) {
    Peer& host = AddPeer("host", PeerOptions("Hosty"));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty"));
    const size_t hostConnected = host.nm.OnClientConnectedCallback.size();
    const size_t guestConnected = guest.nm.OnClientConnectedCallback.size();
    const size_t guestDisconnect = guest.nm.OnClientDisconnectCallback.size();
    Host(host);
    EXPECT_EQ(host.nm.ConnectionApprovalCallback.size(), 1u);
    ASSERT_TRUE(Join(guest, host));

    guest.In([&] { guest.roster().UnsubscribeCallback(); });
    EXPECT_EQ(guest.nm.OnClientConnectedCallback.size(), guestConnected);
    EXPECT_EQ(guest.nm.OnClientDisconnectCallback.size(), guestDisconnect);

    host.In([&] { host.roster().UnsubscribeCallback(); });
    EXPECT_EQ(host.nm.ConnectionApprovalCallback.size(), 0u);
    EXPECT_EQ(host.nm.OnClientConnectedCallback.size(), hostConnected);

    // With the host's connect callback gone, a new connection gets no record.
    Leave(guest);
    guest.In([&] { guest.nm.StartClient(); });
    ASSERT_TRUE(StepUntil([&] { return guest.nm.IsConnectedClient(); }));
    Step(3);
    EXPECT_EQ(host.Records().size(), 2u);
    EXPECT_EQ(host.Records()[1].clientId, 1u);  // the old record, untouched
}

TEST_F(RosterTest, RolesSwapCleanlyWhenTheTeardownRunsAfterTheShutdown) {
    Peer& a = AddPeer("a", PeerOptions("Alpha", 1));
    Peer& b = AddPeer("b", PeerOptions("Bravo", 2));
    Host(a);
    ASSERT_TRUE(Join(b, a));
    // Both leave with the network already down when the callbacks are detached.
    for (Peer* p : {&a, &b})
        p->In([&] {
            p->nm.Shutdown();
            p->roster().UnsubscribeCallback();
            p->roster().onLobbyActiveted = false;
        });
    Step(3);

    // Now b hosts and a joins: a's former host callbacks must not act on its client session
    // (a client writing the roster would log an error and fail this test).
    b.In([&] {
        b.roster().penguinDataNetworkList.Clear();
        b.roster().StartHost();
    });
    ASSERT_TRUE(Join(a, b));
    Step(3);
    const std::vector<PenguinData> expected{Record(0, 2, "Bravo", b.playerId),
                                            Record(1, 1, "Alpha", a.playerId)};
    EXPECT_EQ(b.Records(), expected);
    EXPECT_EQ(a.Records(), expected);
    EXPECT_EQ(b.CountInfo(NameLog("Bravo", 0)), 2);
}

TEST_F(RosterTest, StartingAgainWithoutATeardownAttachesTheCallbacksOnce) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Host(host);
    host.In([&] {
        host.nm.Shutdown();
        host.roster().penguinDataNetworkList.Clear();
    });
    Host(host);
    // One connect callback: one record for the host's own connection, not two.
    EXPECT_EQ(host.Records(), (std::vector<PenguinData>{Record(0, 3, "Hosty", host.playerId)}));
    EXPECT_EQ(host.nm.ConnectionApprovalCallback.size(), 1u);
}

TEST_F(RosterTest, EventsStillFireAfterATeardownAndANewSession) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));

    // The teardown of the closing procedure, on both peers (the roster clear acts on the host;
    // a client cannot write the list).
    for (Peer* p : {&host, &guest})
        p->In([&] {
            PenguinMultiplayerManager& r = p->roster();
            r.onLobbyActiveted = false;
            r.UnsubscribeCallback();
            if (p->nm.IsServer()) r.penguinDataNetworkList.Clear();
            r.penguinSpawners.clear();
            p->nm.Shutdown();
        });
    Step(3);
    for (Peer* p : {&host, &guest}) {
        p->events.lines.clear();
        p->infos.clear();
    }

    Host(host);
    ASSERT_TRUE(Join(guest, host));
    Step(3);
    const std::vector<PenguinData> expected{Record(0, 3, "Hosty", host.playerId),
                                            Record(1, 5, "Guesty", guest.playerId)};
    EXPECT_EQ(host.Records(), expected);
    EXPECT_EQ(guest.Records(), expected);
    EXPECT_GE(host.events.count("OnPenguinDataNetworkChanged"), 8);
    EXPECT_GE(guest.events.count("OnPenguinDataNetworkChanged"), 1);
    // Callbacks attached once: each connection refreshes the host's record exactly once.
    EXPECT_EQ(host.CountInfo(NameLog("Hosty", 0)), 2);
    EXPECT_EQ(host.events.count("OnLobbySuccessCreated"), 2);
    EXPECT_EQ(guest.events.count("OnLobbySuccessCreated"), 1);

    // A later change on the server reaches the guest's listeners too.
    guest.events.lines.clear();
    host.In([&] { host.roster().SetSkinServerRpc(9); });
    ASSERT_TRUE(StepUntil([&] { return guest.Records()[0].skinId == 9; }));
    EXPECT_EQ(guest.events.count("OnPenguinDataNetworkChanged"), 1);
    EXPECT_EQ(guest.roster().penguinDataNetworkListBayangan[0].skinId, 9);
}

}  // namespace
}  // namespace rostertest
