// The lobby upkeep: heartbeat, the rate-limited player data write with its one queued slot, the
// change events and the lobby player data.
#include "coop/PenguinStatus.h"
#include "platform/online/reasons.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

class UpkeepTest : public LobbyServiceTest {
protected:
    // Leaves a little more than the cool-down after the creation's own write.
    void HostAndSettle() {
        ASSERT_FALSE(HostRoom().empty());
        RunFor(1.2);
    }
    void Write(const std::string& name, int skin) {
        host->Do([&](PenguinMultiplayerLobby& l) { l.UpdatePlayerLobbyData(name, skin); });
    }
    std::string ServerName() { return OnlyLobby()["players"][0]["data"]["PlayerName"]["value"].get<std::string>(); }
};

TEST_F(UpkeepTest, ASecondWriteWithinASecondIsQueuedAndSentOneSecondAfterTheFirst) {
    HostAndSettle();
    Write("Alpha", 1);
    double first = host->engine.time().unscaledTime;
    RunFor(0.3);
    Write("Beta", 2);
    EXPECT_TRUE(host->Logged("[UpdatePlayerLobbyData] Rate limited - queuing update (wait 0.7s)")) << host->Dump();
    ASSERT_TRUE(host->lobby().pendingPlayerDataUpdate);
    ASSERT_TRUE(Run([&] { return host->Count("Updated lobby data - Name: Beta, Skin: 2") > 0; }));
    auto sent = host->TimesOf("[UpdatePlayerLobbyData] Sending queued update - Name: Beta, Skin: 2");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0] - first, 1.0, 0.06);
    EXPECT_FALSE(host->lobby().pendingPlayerDataUpdate);
    EXPECT_EQ(ServerName(), "Beta");
    EXPECT_EQ(OnlyLobby()["players"][0]["data"]["PlayerSkin"]["value"], "2");
}

// Whether the first write is answered before the two that follow it (true) or after them, the
// slot ends holding the last pair, and that pair is sent one second after the first write.
class QuickWritesTest : public UpkeepTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickWritesTest, OnlyTheLastOfThreeQuickWritesLeavesTheSlot) {
    HostAndSettle();
    Write("Alpha", 1);
    if (GetParam()) {
        ASSERT_TRUE(Run([&] { return host->Count("Updated lobby data - Name: Alpha, Skin: 1") > 0; }, 0.5));
    }
    Write("Beta", 2);
    Write("Gamma", 3);
    ASSERT_TRUE(Run([&] { return host->Count("Updated lobby data - Name: Gamma, Skin: 3") > 0; })) << host->Dump();
    RunFor(1.5);
    EXPECT_EQ(host->Count("Sending queued update - Name: Beta"), 0);
    EXPECT_EQ(host->Count("Sending queued update - Name: Gamma"), 1);
    EXPECT_EQ(ServerName(), "Gamma");
}

INSTANTIATE_TEST_SUITE_P(Answer, QuickWritesTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "BeforeTheNextWrite" : "AfterTheLastWrite"; });

TEST_F(UpkeepTest, AFailedWriteKeepsTheQueuedPairForTheNextSecond) {
    HostAndSettle();
    Fault("updatePlayerData", 1, online::kLobbyInternal);
    Write("Alpha", 1);
    double first = host->engine.time().unscaledTime;
    RunFor(0.3);
    Write("Beta", 2);
    ASSERT_TRUE(Run([&] { return host->Count("[UpdatePlayerLobbyData] Failed to update player data: ") > 0; }));
    // The failed direct write is not repeated; the queued pair goes one second after it began.
    ASSERT_TRUE(Run([&] { return host->Count("Updated lobby data - Name: Beta") > 0; }));
    auto sent = host->TimesOf("Sending queued update - Name: Beta");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0] - first, 1.0, 0.06);
    EXPECT_EQ(host->Count("Updated lobby data - Name: Alpha"), 0);
    EXPECT_EQ(ServerName(), "Beta");
}

TEST_F(UpkeepTest, WritesWithoutALobbyAreRefused) {
    auto t = host->Do([](PenguinMultiplayerLobby& l) { return l.UpdatePlayerLobbyData("Alpha", 1); });
    ASSERT_TRUE(t.done());
    EXPECT_FALSE(t.result());
    EXPECT_TRUE(host->Logged("[UpdatePlayerLobbyData] No lobby to update"));
    EXPECT_FALSE(host->lobby().pendingPlayerDataUpdate);
}

// One heartbeat at once, then one per 60 s of game time, in any scene; none while time stands still.
TEST_F(UpkeepTest, HeartbeatEverySixtySecondsOfGameTime) {
    ASSERT_FALSE(HostRoom().empty());
    ASSERT_TRUE(Run([&] { return OnlyLobby()["heartbeats"] == 1; }));
    {
        engine::Engine::Scope scope(host->engine);
        host->engine.LoadSceneNow("Endless");
    }
    // A loaded machine lets game time pass while the room is made: count from the time left.
    float left = host->lobby().heartbeatTimer;
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 60);
    RunFor(left - 1, 0.25);
    EXPECT_EQ(OnlyLobby()["heartbeats"], 1);
    RunFor(1.5, 0.25);
    ASSERT_TRUE(Run([&] { return OnlyLobby()["heartbeats"] == 2; }));

    host->engine.time().timeScale = 0;  // the online pause
    RunFor(120, 0.25);
    EXPECT_EQ(OnlyLobby()["heartbeats"], 2);
    host->engine.time().timeScale = 1;
    RunFor(58, 0.25);
    EXPECT_EQ(OnlyLobby()["heartbeats"], 2);
    RunFor(3, 0.25);
    ASSERT_TRUE(Run([&] { return OnlyLobby()["heartbeats"] == 3; }));
}

TEST_F(UpkeepTest, PlayerDataChangesReachTheOtherSideWithoutARelaySwitch) {
    Pair();
    std::string relayBefore = guest->lobby().currentRelayCode;
    RunFor(1.2);
    host->Do([](PenguinMultiplayerLobby& l) { l.UpdatePlayerLobbyData("Skipper", 7); });
    ASSERT_TRUE(Run([&] {
        auto p = guest->Do([](PenguinMultiplayerLobby& l) { return l.GetPlayerLobbyData(0); });
        return p && p->name == "Skipper" && p->skin == 7;
    })) << guest->Dump();
    EXPECT_EQ(guest->Count("Reconnecting to new relay"), 0);
    EXPECT_EQ(guest->lobby().currentRelayCode, relayBefore);
    EXPECT_TRUE(BothConnected());
}

TEST_F(UpkeepTest, PlayerLobbyDataAnswersNothingForMissingPieces) {
    host->Do([](PenguinMultiplayerLobby& l) { EXPECT_FALSE(l.GetPlayerLobbyData(0)); });
    EXPECT_TRUE(host->Logged("[GetPlayerLobbyData] No lobby available"));
    HostRoom();
    host->Do([](PenguinMultiplayerLobby& l) {
        EXPECT_FALSE(l.GetPlayerLobbyData(1));
        auto own = l.GetPlayerLobbyData(0);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->name, "Host");
        EXPECT_EQ(own->skin, 3);
    });
    EXPECT_TRUE(host->Logged("[GetPlayerLobbyData] PlayerIndex 1 out of range (count: 1)"));
    // A player whose profile was never written.
    std::string code = host->lobby().joinLobby->lobbyCode;
    auto joined = [&] {
        engine::Engine::Scope scope(guest->engine);
        return guest->online().JoinLobbyByCode(code);
    }();
    ASSERT_TRUE(Run([&] { return joined.done(); }));
    ASSERT_TRUE(Run([&] { return host->lobby().joinLobby->players.size() == 2; })) << host->Dump();
    host->Do([](PenguinMultiplayerLobby& l) { EXPECT_FALSE(l.GetPlayerLobbyData(1)); });
    EXPECT_TRUE(host->Logged("[GetPlayerLobbyData] Player 1 missing profile data"));
}

// The connection icon of each lobby slot follows whether that slot's player is a connected client.
TEST_F(UpkeepTest, SlotIconsShowWhoIsConnected) {
    auto connected = std::make_shared<render::Sprite>();
    auto disconnected = std::make_shared<render::Sprite>();
    std::vector<engine::Ref<ui::Image>> icons;
    {
        engine::Engine::Scope scope(host->engine);
        LobbyUI* screen = LobbyUI::Instance.get();
        ASSERT_NE(screen, nullptr);
        for (const char* name : {"Penguin1", "Penguin2"}) {
            engine::GameObject* slot = engine::GameObject::Create(name);
            auto* status = slot->AddComponent<PenguinStatus>();
            status->setEnabled(false);  // only the lobby service touches the icon here
            status->statusNetwork = engine::GameObject::Create("Wifi", &slot->transform())->AddComponent<ui::Image>();
            status->wifiConnected = connected;
            status->wifiDisconnect = disconnected;
            icons.push_back(status->statusNetwork);
            (icons.size() == 1 ? screen->penguin1 : screen->penguin2) = slot;
        }
    }
    Pair();
    ASSERT_TRUE(Run([&] { return icons[0]->sprite() == connected && icons[1]->sprite() == connected; }, 5))
        << host->Dump();
    EXPECT_EQ(host->lobby().playerIdToClientId.at(guest->online().PlayerId()), 1u);

    // A slot whose player the roster does not know shows the disconnected icon.
    // (Set again each round: a lobby event still on its way from the pairing names the real one.)
    ASSERT_TRUE(Run([&] {
        host->lobby().player2Id = "not-in-the-roster";
        return icons[1]->sprite() == disconnected;
    }, 2));
    EXPECT_EQ(icons[0]->sprite(), connected);
    host->lobby().player2Id = guest->online().PlayerId();
    ASSERT_TRUE(Run([&] { return icons[1]->sprite() == connected; }, 2));

    // The guest leaves the network: its slot goes dark at the next status tick.
    {
        engine::Engine::Scope scope(guest->engine);
        guest->network().Shutdown();
    }
    ASSERT_TRUE(Run([&] { return icons[1]->sprite() == disconnected; }, 5, 0.01)) << host->Dump();
    EXPECT_EQ(icons[0]->sprite(), connected);
}

}  // namespace
}  // namespace lobbytest
