// Every way out of a lobby, played on devices whose menus hold the real lobby screens with their
// periodic checks running, against a real server and its relay: afterwards nothing of the lobby
// runs on (no heartbeat, relay timer, subscription or repair), the screens show what each ending
// calls for, and once the server's clock has moved on it holds no lobby and no allocation of
// either player.
#include "platform/online/reasons.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "tests/lobby/holding_proxy.h"
#include "tests/lobby/service_fixture.h"

namespace lobbytest {
namespace {

constexpr const char* kLeaveRoom = "Canvas/OnLobbyActivated/ButtonLeaveRoom";
constexpr const char* kRoomGroup = "Canvas/OnLobbyActivated";
constexpr const char* kCodeText = "Canvas/OnLobbyActivated/GroupCodeAndShareButton/TxtCodeRoom";
constexpr const char* kHostGone = "Canvas/HostDisconnectPanel";
constexpr const char* kConnecting = "Canvas/ConnectingPanel";
constexpr const char* kLobbyPanel = "Canvas/LobbyPanel";

using Phase = PenguinMultiplayerLobby::LobbyPhase;

class LifecycleTest : public LobbyServiceTest {
protected:
    bool Screens() const override { return true; }

    engine::GameObject* Find(Device& d, const std::string& path) { return lobbyroom::FindIn(d.engine, path); }
    bool Click(Device& d, const std::string& path) {
        engine::GameObject* go = Find(d, path);
        engine::Engine::Scope scope(d.engine);
        return go && ui::Click(go);
    }
    float Alpha(Device& d, const std::string& path) {
        engine::GameObject* go = Find(d, path);
        engine::Engine::Scope scope(d.engine);
        auto* group = go ? go->GetComponent<ui::CanvasGroup>() : nullptr;
        return group ? group->alpha() : -1;
    }
    bool Active(Device& d, const std::string& path) {
        engine::GameObject* go = Find(d, path);
        engine::Engine::Scope scope(d.engine);
        return go && go->activeInHierarchy();
    }
    std::string Text(Device& d, const std::string& path) {
        engine::GameObject* go = Find(d, path);
        engine::Engine::Scope scope(d.engine);
        auto* text = go ? go->GetComponent<ui::Text>() : nullptr;
        return text ? text->text() : "<no text at " + path + ">";
    }

    // Nothing of an ended lobby is left on the device.
    void ExpectNoLobby(Device& d) {
        PenguinMultiplayerLobby& l = d.lobby();
        EXPECT_FALSE(l.joinLobby);
        EXPECT_EQ(l.phase, Phase::None) << PenguinMultiplayerLobby::PhaseName(l.phase);
        EXPECT_EQ(l.lobbyEvents, nullptr);
        EXPECT_FALSE(l.RelayChangeRunning());
        EXPECT_FALSE(d.network().IsListening());
        EXPECT_FALSE(d.roster()->onLobbyActiveted);
    }
    // Virtual minutes later the device has logged nothing of lobby work.
    void ExpectSilence(Device& d, double virtualSeconds) {
        size_t from = d.logs.size();
        RunFor(virtualSeconds, 0.25);
        std::string lobbyWork;
        for (size_t i = from; i < d.logs.size(); ++i) {
            const std::string& t = d.logs[i].text;
            for (const char* part : {"eartbeat", "Relay", "relay", "econnect", "obby", "Continuous check"})
                if (t.find(part) != std::string::npos) {
                    lobbyWork += t + "\n";
                    break;
                }
        }
        EXPECT_EQ(lobbyWork, "");
    }
    // Once silent bindings and lapsed lobbies are gone, the server holds nothing of these players.
    void ExpectServerClean() {
        std::vector<std::string> players = {host ? host->online().PlayerId() : "", guest->online().PlayerId()};
        clock->Advance(11 * 60 * 1000);
        http->Call("POST", "/admin/sweep");
        auto holds = [&] {
            std::string found;
            json lobbies = AdminLobbies(), relay = AdminRelay();
            for (const json& l : lobbies["lobbies"]) found += "lobby " + l.dump() + "\n";
            for (const json& a : relay["allocations"])
                for (const std::string& p : players)
                    if (!p.empty() && (a["owner"] == p || a["joiner"]["playerId"] == p))
                        found += "allocation " + a.dump() + "\n";
            return found;
        };
        Run([&] { return holds().empty(); }, 5);
        EXPECT_EQ(holds(), "");
    }
};

// Leaving as a host alone, by each of the ways the screens offer.
TEST_F(LifecycleTest, EveryWayOutOfAHostAloneEndsItsLobby) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"leave room", [this] { ASSERT_TRUE(Click(*host, kLeaveRoom)); }},
        {"close lobby", [this] {
             engine::Engine::Scope scope(host->engine);
             LobbyUI::Instance->CloseLobby();
         }},
        {"close slot", [this] { ASSERT_TRUE(Click(*host, "Canvas/MultiPlayerPenguin/Penguin1/ButtonKick")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_FALSE(HostRoom().empty());
        ASSERT_TRUE(Active(*host, kRoomGroup));
        c.leave();
        ASSERT_TRUE(Run([&] { return !host->lobby().joinLobby && AdminLobbies()["lobbies"].empty(); }, 5))
            << AdminLobbies().dump(1);
        RunFor(1);
        ExpectNoLobby(*host);
        EXPECT_FALSE(Active(*host, kRoomGroup));
        // Past two relay lifetimes and several heartbeats.
        ExpectSilence(*host, 250);
        ExpectServerClean();
    }
}

// A creation whose relay step fails takes its lobby down again and hosts nothing later.
TEST_F(LifecycleTest, AFailedCreationLeavesNothingBehind) {
    Fault("createAllocation", 1, online::kRelayInternal);
    host->Do([](PenguinMultiplayerLobby& l) { l.CreateLobby("NameLobby1", true); });
    ASSERT_TRUE(Run([&] { return host->events.createdFailed > 0; })) << host->Dump();
    ASSERT_TRUE(Run([&] { return AdminLobbies()["lobbies"].empty(); }, 5));
    EXPECT_EQ(Text(*host, "Canvas/LobbyMessagePanel/Window/MessageTxt"), "Failed to create lobby!");
    ExpectNoLobby(*host);
    ExpectSilence(*host, 130);
    EXPECT_TRUE(AdminRelay()["allocations"].empty());
}

// The host leaves while the guest is in the room: the guest is told, goes back to the lobby entry
// screen and never hosts the room the service handed it.
TEST_F(LifecycleTest, TheHostLeavingEndsTheRoomForTheGuest) {
    Pair();
    // A completed connection shows the room: the connecting overlay is gone.
    ASSERT_TRUE(Run([&] { return Alpha(*guest, kConnecting) == 0; }, 2));
    ASSERT_TRUE(Click(*host, kLeaveRoom));
    ASSERT_TRUE(Run([&] { return guest->lobby().phase == Phase::None && AdminLobbies()["lobbies"].empty(); }, 20))
        << guest->Dump();
    RunFor(1);
    ExpectNoLobby(*host);
    ExpectNoLobby(*guest);
    EXPECT_FLOAT_EQ(Alpha(*guest, kHostGone), 1);
    EXPECT_EQ(Text(*guest, std::string(kHostGone) + "/Window/MessageTxt"), "Host has disconnected!");
    EXPECT_FALSE(Active(*guest, kRoomGroup));
    EXPECT_FLOAT_EQ(Alpha(*guest, kLobbyPanel), 1);
    ExpectSilence(*guest, 250);
    EXPECT_EQ(guest->Count("Reconnecting as host..."), 0);
    EXPECT_EQ(guest->Count("Heartbeat"), 0);
    EXPECT_EQ(guest->Count("Attempting to create relay allocation"), 0);
    // Its back button returns to the menu in the solo look.
    ASSERT_TRUE(Click(*guest, std::string(kHostGone) + "/Window/ButtonPlayAgain"));
    RunFor(0.5);
    EXPECT_FALSE(Active(*guest, kRoomGroup));
    EXPECT_TRUE(Active(*guest, "Canvas/ButtonOnline"));
    ExpectServerClean();
}

// The host kicks the guest, or closes the lobby on both: the guest is out of the lobby and the
// network and stays quiet; after a kick the host keeps its room.
TEST_F(LifecycleTest, AKickedGuestOrAClosedLobbyEndsTheGuestsLobby) {
    struct Case {
        const char* name;
        const char* button;  // the host's slot button
        size_t playersLeft;  // in the lobby at the service
    };
    for (const Case c : {Case{"kick", "Canvas/MultiPlayerPenguin/Penguin2/ButtonKick", 1},
                         Case{"close", "Canvas/MultiPlayerPenguin/Penguin1/ButtonKick", 0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pair();
        ASSERT_TRUE(Run([&] { return Active(*host, c.button); }, 10));
        ASSERT_TRUE(Click(*host, c.button));
        auto players = [&] {
            json all = AdminLobbies()["lobbies"];
            return all.empty() ? 0u : all[0]["players"].size();
        };
        ASSERT_TRUE(Run([&] { return guest->lobby().phase == Phase::None && players() == c.playersLeft; }, 10))
            << guest->Dump();
        RunFor(1);
        ExpectNoLobby(*guest);
        EXPECT_FALSE(Active(*guest, kRoomGroup));
        ExpectSilence(*guest, 130);
        // The host's word ended the room: not taken for a host that vanished.
        EXPECT_FLOAT_EQ(Alpha(*guest, kHostGone), 0);
        EXPECT_EQ(host->lobby().phase, c.playersLeft ? Phase::Hosting : Phase::None);
        EXPECT_EQ(host->network().IsHost(), c.playersLeft > 0);
    }
}

// The guest's lobby is gone while its host is gone too: a bounded number of tries, a notice, and
// the lobby entry screen, whether the service said so by a change event or by its reads.
TEST_F(LifecycleTest, AGuestWhoseLobbyVanishedIsToldAndReturnsToTheEntryScreen) {
    struct Case {
        const char* name;
        bool expire;  // the service ends the lobby (else only its reads answer "not found")
    };
    for (const Case c : {Case{"expired", true}, Case{"not found", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Pair();
        std::string lobbyId = host->lobby().joinLobby->id;
        host.reset();  // the host's device is gone without a word
        if (c.expire)
            ASSERT_EQ(http->Call("POST", "/admin/lobbies/" + lobbyId + "/expire").status, 200);
        else
            Fault("getLobby", 50, online::kLobbyNotFound);
        ASSERT_TRUE(Run([&] { return guest->lobby().phase == Phase::None; }, 60)) << guest->Dump();
        RunFor(0.5);
        EXPECT_LE(guest->Count("Reconnection failed with error: "), PenguinMultiplayerLobby::kVanishedLobbyTries);
        EXPECT_EQ(guest->Do([](PenguinMultiplayerLobby&) { return Notice::Instance->txtDesc->text(); }),
                  "The room is no longer available.");
        EXPECT_EQ(guest->Do([](PenguinMultiplayerLobby&) { return Notice::Instance->txtTitle->text(); }), "Notice!");
        ExpectNoLobby(*guest);
        EXPECT_FALSE(Active(*guest, kRoomGroup));
        EXPECT_FLOAT_EQ(Alpha(*guest, kLobbyPanel), 1);
        ExpectSilence(*guest, 120);
        Fault("getLobby", 0, online::kLobbyNotFound);
        ExpectServerClean();
    }
}

// A lobby the service lost under its host is made anew; the room shows the new code, as text
// and as QR.
TEST_F(LifecycleTest, ARecreatedLobbyShowsItsNewCode) {
    std::string oldCode = HostRoom();
    ASSERT_TRUE(Run([&] { return Text(*host, kCodeText) == oldCode; }, 2));
    ASSERT_EQ(http->Call("POST", "/admin/lobbies/" + host->lobby().joinLobby->id + "/expire").status, 200);
    ASSERT_TRUE(Run([&] {
        const auto& l = host->lobby().joinLobby;
        return l && l->lobbyCode != oldCode && host->lobby().phase == Phase::Hosting && host->network().IsHost();
    }, 30)) << host->Dump();
    std::string newCode = host->lobby().joinLobby->lobbyCode;
    RunFor(0.5);
    EXPECT_EQ(Text(*host, kCodeText), newCode);
    EXPECT_EQ(host->Do([](PenguinMultiplayerLobby&) { return LobbyManager::Instance->qrText; }), newCode);
    json lobby = OnlyLobby();
    EXPECT_EQ(lobby["lobbyCode"], newCode);
    EXPECT_EQ(lobby["data"]["PenguinLobby"]["value"], host->lobby().currentRelayCode);
}

// A refresh and a reconnection never run at once, whichever comes first; the lobby names the
// relay the host runs on afterwards.
TEST_F(LifecycleTest, ARefreshAndAReconnectionNeverOverlap) {
    HostRoom();
    PenguinMultiplayerLobby& l = host->lobby();
    l.relayRefreshTimer = 109.9f;
    ASSERT_TRUE(Run([&] { return host->Count("Waiting 3 seconds for relay allocation") > 0; }));
    host->Do([](PenguinMultiplayerLobby& s) { s.ReconnectRelay(); });
    EXPECT_TRUE(host->Logged("Relay change in progress - skipping reconnection"));
    EXPECT_FALSE(l.isReconnecting);
    ASSERT_TRUE(Run([&] { return host->events.relayChanged == 1 && !l.isRefreshingRelay; }, 10)) << host->Dump();

    // Now a reconnection first (the host recreates its relay); the relay timer runs out meanwhile.
    RunFor(11);  // past the cool-down
    host->Do([](PenguinMultiplayerLobby& s) { s.ReconnectRelay(); });
    ASSERT_TRUE(l.isReconnecting);
    l.relayRefreshTimer = 115;
    ASSERT_TRUE(Run([&] { return !l.RelayChangeRunning(); }, 20)) << host->Dump();
    // The refresh the timer owed comes once the relay is free again, not before.
    ASSERT_TRUE(Run([&] { return host->events.relayChanged == 2 && !l.RelayChangeRunning(); }, 15)) << host->Dump();
    auto refreshes = host->TimesOf("Starting relay allocation refresh...");
    auto reconnected = host->TimesOf("Reconnection process finished - flag cleared");
    ASSERT_EQ(refreshes.size(), 2u);
    ASSERT_EQ(reconnected.size(), 1u);
    EXPECT_GE(refreshes[1], reconnected[0]);
    ExpectSilence(*host, 5);
    EXPECT_EQ(host->Count("the network is already running"), 0);
    EXPECT_EQ(OnlyLobby()["data"]["PenguinLobby"]["value"], l.currentRelayCode);
    ASSERT_TRUE(Run([&] {
        json relay = AdminRelay();
        for (const json& a : relay["allocations"])
            if (a["joinCode"] == l.currentRelayCode) return a["host"]["bound"] == true;
        return false;
    }));
}

// A refresh called off after its lobby write (the guest arrived on the old relay meanwhile): the
// lobby names the old relay again and the guest stays with its host there, whether it heard of
// the abandoned code before the host took it back or only after.
TEST_F(LifecycleTest, ARefreshCalledOffAfterItsLobbyWritePublishesTheOldCodeAgain) {
    struct Case {
        const char* name;
        bool guestHearsLate;  // the guest's change events wait until the old code is back
    };
    for (const Case c : {Case{"heard late", true}, Case{"heard first", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        HoldingProxy hostHop(srv->httpPort()), guestHop(srv->httpPort());
        host->online().SetServerUrl(hostHop.url());
        guest->online().SetServerUrl(guestHop.url());
        std::string code = HostRoom();
        ASSERT_FALSE(code.empty());
        PenguinMultiplayerLobby& l = host->lobby();
        const std::string oldRelay = l.currentRelayCode;
        const int oldGeneration = l.relayGeneration;

        // The refresh's lobby write waits on its way while the guest comes in on the old relay.
        std::string written;
        hostHop.HoldWhen([&](const std::string& method, const std::string& path, const std::string& body) {
            bool lobbyData = method == "PATCH" && path.find("/players/") == std::string::npos &&
                             path.size() > 5 && path.compare(path.size() - 5, 5, "/data") == 0;
            if (lobbyData) written = body;
            return lobbyData;
        });
        l.relayRefreshTimer = 109.9f;
        ASSERT_TRUE(Run([&] { return hostHop.held() == 1; }, 10)) << host->Dump();
        guest->Do([code](PenguinMultiplayerLobby& g) { g.JoinLobbyWithCode(code); });
        ASSERT_TRUE(Run([&] { return BothConnected(); })) << guest->Dump();
        if (c.guestHearsLate) {
            guestHop.HoldWhen([](const std::string& method, const std::string& path, const std::string&) {
                return method == "GET" && path.find("/events") != std::string::npos;
            });
            ASSERT_TRUE(Run([&] { return guestHop.held() > 0; }, 5));
        }
        hostHop.Release();
        if (c.guestHearsLate) {
            // The guest is still on the old relay when the host checks, so the host takes its
            // new code back.
            ASSERT_TRUE(Run([&] { return host->Count("Restoring the published relay code: " + oldRelay) == 1 &&
                                         !l.isRefreshingRelay; }, 10))
                << host->Dump();
        } else {
            // The guest may leave the old relay before the host checks; either way both end on one.
            ASSERT_TRUE(Run([&] { return !l.isRefreshingRelay; }, 10)) << host->Dump();
        }
        guestHop.Release();

        // The guest ends on the relay the host runs on, which the lobby names again.
        RunFor(12);
        ASSERT_TRUE(Run([&] { return BothConnected() && !guest->lobby().RelayChangeRunning(); }, 20))
            << guest->Dump();
        const std::string hostRelay = l.currentRelayCode;
        EXPECT_EQ(guest->lobby().currentRelayCode, hostRelay);
        json lobby = OnlyLobby();
        EXPECT_EQ(lobby["data"]["PenguinLobby"]["value"], hostRelay);
        EXPECT_EQ(lobby["data"]["RelayGeneration"]["value"], std::to_string(l.relayGeneration));
        ASSERT_NE(written.find(PenguinMultiplayerLobby::RELAY_GENERATION_KEYNAME), std::string::npos) << written;
        json relay = AdminRelay();
        bool hostBound = false;
        for (const json& a : relay["allocations"])
            if (a["joinCode"] == hostRelay)
                hostBound = a["host"]["bound"].get<bool>() && a["joiner"]["playerId"] == guest->online().PlayerId();
        EXPECT_TRUE(hostBound) << relay.dump(1);
        EXPECT_EQ(guest->Count("Failed to join new relay"), 0);
        if (c.guestHearsLate) {
            // The old code is back, and the guest never left its host for the abandoned one.
            EXPECT_EQ(hostRelay, oldRelay);
            EXPECT_EQ(l.relayGeneration, oldGeneration);
            EXPECT_EQ(guest->Count("Reconnecting to new relay"), 0) << guest->Dump();
        }
    }
}

}  // namespace
}  // namespace lobbytest
