// The reconnection merge: a player who comes back under a new client id with the same sign-in
// id takes over its old record (name and skin), which the lobby's player data then correct; a
// ready mark moves with it; the old record goes. A claim on the host's id is never a merge.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "assets/skins.h"
#include "tests/coop/roster_fixture.h"

namespace rostertest {
namespace {

using engine::Format;

std::string DetectedLog(const std::string& playerId, int index, uint64_t oldId, uint64_t newId) {
    return Format(
        "[PenguinMultiplayerManager] Reconnection detected - playerId {0} already exists at index "
        "{1} "
        "(old clientId: {2}, new clientId: {3})",
        playerId, index, oldId, newId);
}
std::string RemovedLog(uint64_t oldId, uint64_t newId, const std::string& playerId) {
    return Format(
        "[PenguinMultiplayerManager] Removed old entry and updated clientId from {0} to {1} for "
        "player {2}",
        oldId, newId, playerId);
}

// The guest returns: same profile (so the same sign-in id), a new name and skin in its settings.
void Return(Peer& guest, const std::string& newName, int newSkin) {
    guest.In([&] {
        DATA::instance->SetName(newName);
        prefs::PlayerPrefs::SetInt("currentChar", newSkin);
    });
}

TEST_F(RosterTest, ReturningPlayerTakesItsOldRecordUnderTheNewClientId) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Lobby());
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    // The host's lobby layer knows the guest's lobby entry: that is what vouches for the claim.
    host.lobby()->player2Id = guest.playerId;
    Host(host);
    ASSERT_TRUE(Join(guest, host));
    Leave(guest);
    ASSERT_TRUE(StepUntil([&] { return host.nm.ConnectedClientsIds().size() == 1; }));
    ASSERT_EQ(host.Records().size(), 2u);  // the departed player's record stays

    Return(guest, "Renamed", 6);
    ASSERT_TRUE(Join(guest, host));
    ASSERT_EQ(guest.nm.LocalClientId(), 2u);
    ASSERT_TRUE(
        StepUntil([&] { return guest.Records().size() == 2 && guest.Records()[1].skinId == 6; }));

    // Old name kept (name, then id, then skin arrive: the merge overwrites the new name), and the
    // skin the player sent after its id.
    const std::vector<PenguinData> expected{Record(0, 3, "Hosty", host.playerId),
                                            Record(2, 6, "Guesty", guest.playerId)};
    EXPECT_EQ(host.Records(), expected);
    EXPECT_EQ(guest.Records(), expected);
    int detected = host.InfoIndex(DetectedLog(guest.playerId, 1, 1, 2));
    int removed = host.InfoIndex(RemovedLog(1, 2, guest.playerId));
    ASSERT_GE(detected, 0);
    EXPECT_LT(detected, removed);
    EXPECT_TRUE(host.Warned("[RecoverPlayerDataFromLobby] Lobby not available, skipping recovery"));
    EXPECT_FALSE(host.Info(
        Format("[PenguinMultiplayerManager] New connection - set playerId {0} for clientId 2",
               guest.playerId)));
    EXPECT_EQ(guest.roster().penguinDataNetworkListBayangan.back(),
              (PenguinDataBayangan{2, 6, "Guesty", guest.playerId}));
}

TEST_F(RosterTest, AClaimOnTheHostIdIsNotAMerge) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3));
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    Host(host);
    ASSERT_TRUE(Join(guest, host));

    guest.In([&] { guest.roster().SetPlayerIdServerRpc(host.playerId); });
    ASSERT_TRUE(StepUntil([&] {
        return host.Warned(Format("[SetPlayerIdServerRpc] playerId {0} of clientId 1 refused: held by the "
                                  "host's record",
                                  host.playerId));
    }));
    Step(5);
    // The claim changes nothing on either peer: the guest keeps its own id.
    const std::vector<PenguinData> expected{Record(0, 3, "Hosty", host.playerId), Record(1, 5, "Guesty", guest.playerId)};
    EXPECT_EQ(host.Records(), expected);
    EXPECT_EQ(guest.Records(), expected);

    // Nor does the host's own refresh merge the guest's record away.
    host.In([&] { host.roster().SetPlayerIdServerRpc(host.playerId); });
    EXPECT_EQ(host.Records().size(), 2u);
    EXPECT_EQ(host.Records()[1].clientId, 1u);
}

TEST_F(RosterTest, AClaimOnAnotherPlayersStaleRecordIsNotAMerge) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Lobby());
    Peer& first = AddPeer("first", PeerOptions("Firsty", 5));
    Peer& second = AddPeer("second", PeerOptions("Secondy", 7));
    host.lobby()->player2Id = first.playerId;
    Host(host);
    ASSERT_TRUE(Join(first, host));
    Leave(first);
    ASSERT_TRUE(StepUntil([&] { return host.nm.ConnectedClientsIds().size() == 1; }));
    // Another player takes the free slot and claims the departed player's id.
    host.lobby()->player2Id = second.playerId;
    ASSERT_TRUE(Join(second, host));
    ASSERT_TRUE(StepUntil([&] { return host.Records().size() == 3 && host.Records()[2].skinId == 7; }));
    second.In([&] { second.roster().SetPlayerIdServerRpc(first.playerId); });
    ASSERT_TRUE(StepUntil([&] {
        return host.Warned(Format("[SetPlayerIdServerRpc] playerId {0} of clientId 2 refused: not this client's "
                                  "lobby id",
                                  first.playerId));
    }));
    Step(5);
    const std::vector<PenguinData> expected{Record(0, 3, "Hosty", host.playerId), Record(1, 5, "Firsty", first.playerId),
                                            Record(2, 7, "Secondy", second.playerId)};
    EXPECT_EQ(host.Records(), expected);
    EXPECT_EQ(second.Records(), expected);
}

// Lobby player data of the returning guest, and what the merged record ends as.
struct RecoveryCase {
    const char* label;
    std::string lobbyName;
    int lobbySkin;
    std::vector<std::string> logs;  // info lines the recovery writes
    bool writes;                    // whether the recovery changed the record
};

class LobbyRecovery : public RosterTest, public ::testing::WithParamInterface<RecoveryCase> {
  protected:
    // A real two-player lobby on the server, the guest's player data as given; the host's lobby
    // layer holds its record as it would after joining.
    void OpenLobby(Peer& host, Peer& guest, const std::string& guestName, int guestSkin) {
        auto& hostOnline = host.engine.Service<online::OnlineServices>();
        auto& guestOnline = guest.engine.Service<online::OnlineServices>();
        online::CreateLobbyOptions create;
        create.isPrivate = true;
        create.playerData["PlayerName"] = online::DataObject{"Hosty", online::Visibility::Member};
        create.playerData["PlayerSkin"] = online::DataObject{"3", online::Visibility::Member};
        auto made = host.In([&] { return hostOnline.CreateLobby("NameLobby42", 2, create); });
        ASSERT_TRUE(AwaitTask(made));
        ASSERT_TRUE(made.result());
        online::JoinLobbyOptions join;
        join.playerData["PlayerName"] = online::DataObject{guestName, online::Visibility::Member};
        join.playerData["PlayerSkin"] =
            online::DataObject{std::to_string(guestSkin), online::Visibility::Member};
        auto joined = guest.In(
            [&] { return guestOnline.JoinLobbyByCode(made.result().value().lobbyCode, join); });
        ASSERT_TRUE(AwaitTask(joined));
        ASSERT_TRUE(joined.result());
        lobbyId = made.result().value().id;
        auto fresh = host.In([&] { return hostOnline.GetLobby(lobbyId); });
        ASSERT_TRUE(AwaitTask(fresh));
        ASSERT_TRUE(fresh.result());
        PenguinMultiplayerLobby* lobby = host.lobby();
        lobby->joinLobby = fresh.result().value();
        lobby->player1Id = host.playerId;
        lobby->player2Id = guest.playerId;
    }
    online::Lobby ServerLobby(Peer& host) {
        auto& hostOnline = host.engine.Service<online::OnlineServices>();
        auto got = host.In([&] { return hostOnline.GetLobby(lobbyId); });
        EXPECT_TRUE(AwaitTask(got));
        return got.result() ? got.result().value() : online::Lobby{};
    }
    std::string lobbyId;
};

TEST_P(LobbyRecovery, TheMergedRecordIsCorrectedFromTheLobbyPlayerData) {
    const RecoveryCase& c = GetParam();
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Lobby());
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    OpenLobby(host, guest, c.lobbyName, c.lobbySkin);
    Step(70);  // past the lobby layer's one-second write cool-down

    Host(host);
    // The host's own skin goes to its lobby player data; a successful write is a roster event.
    ASSERT_TRUE(StepUntil([&] {
        return host.Info("[UpdatePlayerLobbyData] Updated lobby data - Name: Hosty, Skin: 3");
    }));
    host.events.lines.clear();
    Step(2);
    ASSERT_TRUE(Join(guest, host));
    EXPECT_EQ(host.In([&] { return host.roster().GetPlayerIdFromClientId(0); }), host.playerId);
    EXPECT_EQ(host.In([&] { return host.roster().GetPlayerIdFromClientId(1); }), guest.playerId);
    Leave(guest);
    ASSERT_TRUE(StepUntil([&] { return host.nm.ConnectedClientsIds().size() == 1; }));
    host.infos.clear();
    host.events.lines.clear();

    Return(guest, "Renamed", 6);
    ASSERT_TRUE(Join(guest, host));
    ASSERT_TRUE(
        StepUntil([&] { return host.Records().size() == 2 && host.Records()[1].skinId == 6; }));
    Step(2);

    const std::string name = c.writes ? c.lobbyName : "Guesty";
    EXPECT_EQ(host.Records(), (std::vector<PenguinData>{Record(0, 3, "Hosty", host.playerId),
                                                        Record(2, 6, name, guest.playerId)}));
    EXPECT_EQ(guest.Records(), host.Records());
    int last = host.InfoIndex(DetectedLog(guest.playerId, 1, 1, 2));
    ASSERT_GE(last, 0);
    for (const std::string& line : c.logs) {
        int at = host.InfoIndex(line);
        EXPECT_GT(at, last) << line;  // in order, after the detection
        last = std::max(last, at);
    }
    EXPECT_LT(last, host.InfoIndex(RemovedLog(1, 2, guest.playerId)));
    EXPECT_EQ(
        host.Info(
            "[RecoverPlayerDataFromLobby] Successfully recovered player data from lobby for " +
            name),
        c.writes);

    // The guest's skin never reaches the lobby from the host: the host's player data keep the
    // host's name and skin, the guest's keep what the guest wrote.
    online::Lobby lobby = ServerLobby(host);
    ASSERT_EQ(lobby.players.size(), 2u);
    EXPECT_EQ(lobby.players[0].data["PlayerName"].value, "Hosty");
    EXPECT_EQ(lobby.players[0].data["PlayerSkin"].value, "3");
    EXPECT_EQ(lobby.players[1].data["PlayerName"].value, c.lobbyName);
    EXPECT_EQ(lobby.players[1].data["PlayerSkin"].value, std::to_string(c.lobbySkin));
}

// A partner that writes a hostile name and skin, into its lobby player data and through the
// roster's procedures: the host holds and shows them bounded.
using HostileProfile = LobbyRecovery;

TEST_F(HostileProfile, ThePartnersNameAndSkinAreBoundedWhereTheyEnter) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Lobby());
    Peer& guest = AddPeer("guest", PeerOptions("Guesty", 5));
    const std::string nasty = "Gu\x1b[2J\nest\t" + std::string(2000, 'x');
    OpenLobby(host, guest, nasty, 99999);
    std::optional<PlayerLobbyData> data = host.In([&] { return host.lobby()->GetPlayerLobbyData(1); });
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Gu[2Jest" + std::string(53, 'x'));
    EXPECT_EQ(data->skin, assets::kSkinCount - 1);

    Host(host);
    ASSERT_TRUE(Join(guest, host));
    guest.In([&] {
        guest.roster().SetPlayerNameServerRpc(nasty);
        guest.roster().SetSkinServerRpc(-50);
    });
    ASSERT_TRUE(StepUntil([&] { return guest.Records()[1].skinId == -1; }));
    EXPECT_EQ(host.Records()[1].playerName.ToString(), "Gu[2Jest" + std::string(53, 'x'));
    EXPECT_EQ(guest.Records(), host.Records());
}

INSTANTIATE_TEST_SUITE_P(
    Roster, LobbyRecovery,
    ::testing::Values(
        RecoveryCase{"differs",
                     "LobbyGuest",
                     7,
                     {"[RecoverPlayerDataFromLobby] Recovering player name from lobby: LobbyGuest "
                      "(was: Guesty)",
                      "[RecoverPlayerDataFromLobby] Recovering skin ID from lobby: 7 (was: 5)",
                      "[RecoverPlayerDataFromLobby] Successfully recovered player data from lobby "
                      "for LobbyGuest"},
                     true},
        RecoveryCase{"matches",
                     "Guesty",
                     5,
                     {"[RecoverPlayerDataFromLobby] Player data already matches lobby for Guesty"},
                     false}),
    [](const ::testing::TestParamInfo<RecoveryCase>& i) { return std::string(i.param.label); });

TEST_F(RosterTest, RecoveryWarnsWhenTheLobbyLacksThePlayer) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Lobby());
    Host(host);
    PenguinMultiplayerManager& r = host.roster();
    PenguinMultiplayerLobby* lobby = host.lobby();
    ASSERT_NE(lobby, nullptr);

    online::Lobby record;
    record.id = "lobby";
    record.players.push_back({host.playerId, "", {}});  // no profile data
    lobby->joinLobby = record;
    const auto before = host.Records();
    host.events.lines.clear();
    host.In([&] {
        r.RecoverPlayerDataFromLobby(0, "someone-else");
        r.RecoverPlayerDataFromLobby(0, host.playerId);
    });
    EXPECT_TRUE(
        host.Warned("[RecoverPlayerDataFromLobby] Could not find playerId someone-else in lobby"));
    EXPECT_TRUE(host.Warned("[RecoverPlayerDataFromLobby] No lobby data found for playerIndex 0"));
    EXPECT_EQ(host.Records(), before);
    EXPECT_EQ(host.events.count("OnPenguinDataNetworkChanged"), 0);

    // The lobby-data push refuses what it cannot send.
    host.In([&] {
        r.UpdatePlayerLobbyDataHelper(5);
        r.UpdatePlayerLobbyDataHelper(-1);
    });
    EXPECT_TRUE(host.Warned("[UpdatePlayerLobbyDataHelper] Invalid playerDataIndex: 5"));
    EXPECT_TRUE(host.Warned("[UpdatePlayerLobbyDataHelper] Invalid playerDataIndex: -1"));
    host.In([&] { r.SetPlayerNameServerRpc(""); });
    host.warnings.clear();
    host.In([&] { r.UpdatePlayerLobbyDataHelper(0); });
    EXPECT_TRUE(host.Warned(
        "[UpdatePlayerLobbyDataHelper] Player name not set yet, skipping lobby update"));

    // Empty lobby ids answer none.
    lobby->player2Id.clear();
    EXPECT_EQ(host.In([&] { return r.GetPlayerIdFromClientId(1); }), std::nullopt);
}

// Two engines on one profile: the same player on a second connection while the first is still
// up, as when a player comes back before the host noticed the old link was gone.
class ReadyTransfer : public RosterTest {
  protected:
    void SetUp() override {
        RosterTest::SetUp();
        std::random_device rd;
        profile =
            std::filesystem::temp_directory_path() / ("roster-profile-" + std::to_string(rd()));
        std::filesystem::create_directories(profile);
    }
    void TearDown() override {
        RosterTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(profile, ec);
    }
    std::filesystem::path profile;
};

TEST_F(ReadyTransfer, AReadyMarkMovesToTheNewClientId) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Ready().Lobby());
    Peer& first = AddPeer("first", PeerOptions("Guesty", 5).Profile(profile).Ready());
    host.lobby()->player2Id = first.playerId;
    Host(host);
    ASSERT_TRUE(Join(first, host));
    first.In([&] { first.status()->SetPlayerReady(); });
    ASSERT_TRUE(StepUntil([&] { return first.status()->IsPlayerReady(1); }));
    ASSERT_TRUE(host.status()->IsPlayerReady(1));

    Peer& second = AddPeer("second", PeerOptions("Renamed", 6).Profile(profile).Ready());
    ASSERT_EQ(second.playerId, first.playerId);
    ASSERT_TRUE(Join(second, host));
    ASSERT_TRUE(StepUntil([&] {
        return second.status()->IsPlayerReady(2) && host.Records().size() == 2 &&
               host.Records()[1].skinId == 6;
    }));

    EXPECT_TRUE(
        host.Info(Format("[PenguinMultiplayerManager] Transferring ready status from old clientId "
                         "{0} to new clientId {1}",
                         1, 2)));
    EXPECT_TRUE(host.status()->IsPlayerReady(2));
    EXPECT_FALSE(host.status()->IsPlayerReady(1));
    EXPECT_EQ(host.Records(), (std::vector<PenguinData>{Record(0, 3, "Hosty", host.playerId),
                                                        Record(2, 6, "Guesty", first.playerId)}));
    EXPECT_EQ(second.Records(), host.Records());
    EXPECT_TRUE(host.Info(RemovedLog(1, 2, first.playerId)));
}

TEST_F(ReadyTransfer, AnUnreadyPlayerMovesWithoutAReadyMark) {
    Peer& host = AddPeer("host", PeerOptions("Hosty", 3).Ready().Lobby());
    Peer& first = AddPeer("first", PeerOptions("Guesty", 5).Profile(profile).Ready());
    host.lobby()->player2Id = first.playerId;
    Host(host);
    ASSERT_TRUE(Join(first, host));
    Peer& second = AddPeer("second", PeerOptions("Renamed", 6).Profile(profile).Ready());
    ASSERT_TRUE(Join(second, host));
    ASSERT_TRUE(
        StepUntil([&] { return host.Records().size() == 2 && host.Records()[1].clientId == 2; }));
    EXPECT_FALSE(
        host.Info(Format("[PenguinMultiplayerManager] Transferring ready status from old clientId "
                         "{0} to new clientId {1}",
                         1, 2)));
    EXPECT_FALSE(host.status()->IsPlayerReady(2));
}

}  // namespace
}  // namespace rostertest
