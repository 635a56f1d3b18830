// Two game processes (host and guest) in one test: each an engine with its own data folder, the
// boot scene's session roster and lobby session, and a "Menu" scene with the lobby screen and the
// notice box. They talk to a real snowvault-server on loopback and to each other through its relay.
//
// The engines run on a virtual clock: every round steps each engine by `dt` seconds (the real-ms
// waits of the lobby flows count that clock too) and then sleeps briefly so the HTTP and relay
// threads can answer.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "coop/PenguinMultiplayerManager.h"
#include "coop/session_objects.h"
#include "core/DATA.h"
#include "core/Notice.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/engine/engine.h"
#include "platform/net/enet_transport.h"
#include "platform/net/network_manager.h"
#include "platform/online/online_services.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/coop/ready_fixture.h"
#include "tests/server/server_fixture.h"

namespace lobbytest {

using nlohmann::json;

struct LogLine {
    engine::LogLevel level;
    std::string text;
    double at;  // the engine's real-time clock (virtual seconds)
};

// One device. With `screens` its menu holds the real lobby screens, whose periodic checks run;
// without, only a still lobby screen and the notice box.
class Device {
public:
    Device(const std::string& name, uint16_t port, bool screens = false) : engine(Config()), screens_(screens) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& text) {
            logs.push_back({level, text, engine.time().unscaledTime});
        });
        engine::Engine::Scope scope(engine);
        auto& online = engine.Service<online::OnlineServices>();
        online.SetServerUrl("http://127.0.0.1:" + std::to_string(port));
        online.SetLongPollWaitMs(1000);
        // A relay transport that notices a dead relay quickly.
        net::EnetTransportConfig transport;
        transport.relayPingMs = 200;
        transport.lingerSeconds = 0.2;
        engine.Service<net::NetworkManager>().SetTransport(std::make_unique<net::EnetTransport>(transport));

        if (screens_) lobbyroom::RegisterSkins(engine.resources(), 6);
        engine.RegisterScene("_FirstScene", [this, name] {
            if (screens_) {
                engine::GameObject::Create("MainThreadRunned")->AddComponent<MainThreadRunned>();
                engine::GameObject* db = engine::GameObject::Create("CharDB");
                db->AddComponent<CharDB>();
                engine::DontDestroyOnLoad(db);
            }
            BuildSessionRoster();
            engine::GameObject* holder = engine::GameObject::Create("PenguinMultiplayerLobby");
            lobbyRef = AddLobbySession(*holder);
            data = engine::GameObject::Create("DATA")->AddComponent<DATA>();
        });
        engine.RegisterScene("Menu", [this] { BuildMenu(); });
        engine.RegisterScene("Endless", [] { engine::GameObject::Create("Run"); });
        engine.LoadSceneNow("_FirstScene");
        lobby().wallClock = [this] { return engine.time().unscaledTime; };
        engine.Step(1.0 / 60);
        if (DATA* d = DATA::instance.get()) d->savedata.namePlayer = name;
        prefs::PlayerPrefs::SetInt("currentChar", name == "Host" ? 3 : 5);
        engine.LoadSceneNow("Menu");
        engine.Step(1.0 / 60);
    }

    // SNOWVAULT_TEST_LOGS=1 prints each device's log when it goes (for a failing run).
    ~Device() {
        if (std::getenv("SNOWVAULT_TEST_LOGS")) std::fprintf(stderr, "---- device log ----\n%s", Dump().c_str());
    }

    PenguinMultiplayerLobby& lobby() { return *lobbyRef; }
    PenguinMultiplayerManager* roster() {
        engine::Engine::Scope scope(engine);
        return PenguinMultiplayerManager::Instance.get();
    }
    net::NetworkManager& network() { return engine.Service<net::NetworkManager>(); }
    online::OnlineServices& online() { return engine.Service<online::OnlineServices>(); }

    // Runs fn with this engine current (flows started inside resume on it).
    template <class F>
    auto Do(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn(lobby());
    }

    // Lines logged so far that contain `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const LogLine& l : logs) n += l.text.find(part) != std::string::npos;
        return n;
    }
    bool Logged(const std::string& exact) const {
        for (const LogLine& l : logs)
            if (l.text == exact) return true;
        return false;
    }
    // Times (virtual seconds) of the lines that contain `part`.
    std::vector<double> TimesOf(const std::string& part) const {
        std::vector<double> out;
        for (const LogLine& l : logs)
            if (l.text.find(part) != std::string::npos) out.push_back(l.at);
        return out;
    }
    std::string Dump() const {
        std::string s;
        for (const LogLine& l : logs) s += l.text + "\n";
        return s;
    }

    // Counts how often each lobby event fired.
    struct EventCounts {
        int createdJoined = 0, createdFailed = 0, join = 0, joinFailed = 0, recreating = 0, recreatingFailed = 0,
            relayChanged = 0;
        std::vector<std::string> order;
    };
    EventCounts events;
    void WatchEvents() {
        PenguinMultiplayerLobby& l = lobby();
        auto watch = [this](net::Event<>& e, int& counter, const char* name) {
            e.Add([this, &counter, name] {
                ++counter;
                events.order.push_back(name);
            });
        };
        watch(l.OnCreatedLobbyJoined, events.createdJoined, "OnCreatedLobbyJoined");
        watch(l.OnCreatedLobbyFailed, events.createdFailed, "OnCreatedLobbyFailed");
        watch(l.OnJoinLobby, events.join, "OnJoinLobby");
        watch(l.OnJoinFailed, events.joinFailed, "OnJoinFailed");
        watch(l.OnRecreatingLobbyJoined, events.recreating, "OnRecreatingLobbyJoined");
        watch(l.OnRecreatingLobbyFailed, events.recreatingFailed, "OnRecreatingLobbyFailed");
        watch(l.OnRelayCodeChanged, events.relayChanged, "OnRelayCodeChanged");
    }

    // Declared before the engine: the engine still logs while it is destroyed.
    std::vector<LogLine> logs;
    engine::Engine engine;
    engine::Ref<PenguinMultiplayerLobby> lobbyRef;
    DATA* data = nullptr;
    engine::Ref<Notice> notice;

private:
    bool screens_ = false;
    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.headless = true;
        return c;
    }
    void BuildMenu() {
        if (screens_) {
            lobbyroom::BuildTestMenu();
            notice = Notice::Instance.get();
            return;
        }
        // The lobby screen is present (its instance gates the relay switch) but kept still: its own
        // periodic checks would start reconnections of their own.
        engine::GameObject* screen = engine::GameObject::Create("LobbyUI");
        screen->AddComponent<LobbyUI>()->setEnabled(false);
        engine::GameObject* box = engine::GameObject::Create("Notice");
        Notice* n = box->AddComponent<Notice>();
        n->txtTitle = engine::GameObject::Create("Title", &box->transform())->AddComponent<ui::Text>();
        n->txtDesc = engine::GameObject::Create("Desc", &box->transform())->AddComponent<ui::Text>();
        n->btnCloseIndependent = engine::GameObject::Create("BtnOk", &box->transform())->AddComponent<ui::Button>();
        notice = n;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

class LobbyServiceTest : public servertest::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        host = std::make_unique<Device>("Host", srv->httpPort(), Screens());
        guest = std::make_unique<Device>("Guest", srv->httpPort(), Screens());
        host->WatchEvents();
        guest->WatchEvents();
    }
    void TearDown() override {
        host.reset();
        guest.reset();
        ServerTest::TearDown();
    }
    // Whether the devices' menus hold the real lobby screens with their periodic checks.
    virtual bool Screens() const { return false; }

    // Steps both devices by dt virtual seconds per round until pred holds; false after
    // `virtualSeconds` of virtual time (or 20 real seconds).
    bool Run(const std::function<bool()>& pred, double virtualSeconds = 30, double dt = 0.05) {
        auto realDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        double spent = 0;
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= realDeadline) return false;
            if (spent < virtualSeconds) {
                Round(dt);
                spent += dt;
            } else {
                // The virtual budget is spent: keep the games pumping with almost no time passing,
                // so an answer slowed by a loaded machine still arrives before the real deadline.
                Round(dt / 100);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return true;
    }
    // Steps for a stretch of virtual time whatever happens.
    void RunFor(double virtualSeconds, double dt = 0.05) {
        for (double t = 0; t < virtualSeconds - 1e-9; t += dt) Round(dt);
    }
    void Round(double dt) {
        for (Device* d : {host.get(), guest.get()})
            if (d) d->engine.Step(dt);
        std::this_thread::sleep_for(std::chrono::microseconds(600));
    }

    // The host hosts a room; answers its room code.
    std::string HostRoom() {
        host->Do([](PenguinMultiplayerLobby& l) { l.CreateLobby("NameLobby4711", true); });
        EXPECT_TRUE(Run([&] { return host->roster() && host->roster()->onLobbyActiveted && host->network().IsHost(); }))
            << host->Dump();
        // The profile write is done once the record read back after it holds the profile.
        EXPECT_TRUE(Run([&] {
            const auto& l = host->lobby().joinLobby;
            return host->Count("[UpdatePlayerLobbyData] Updated lobby data") > 0 && l && !l->players.empty() &&
                   l->players[0].data.count(PenguinMultiplayerLobby::PLAYER_SKIN_KEY) > 0;
        })) << host->Dump();
        return host->lobby().joinLobby ? host->lobby().joinLobby->lobbyCode : "";
    }
    bool BothConnected() {
        return host->network().IsHost() && host->network().ConnectedClientsIds().size() == 2 &&
               guest->network().IsConnectedClient();
    }
    // Host and guest in one room, connected through the relay.
    void Pair() {
        std::string code = HostRoom();
        ASSERT_FALSE(code.empty());
        guest->Do([code](PenguinMultiplayerLobby& l) { l.JoinLobbyWithCode(code); });
        ASSERT_TRUE(Run([&] { return BothConnected(); })) << guest->Dump();
    }
    json OnlyLobby() {
        json all = AdminLobbies()["lobbies"];
        EXPECT_EQ(all.size(), 1u) << all.dump();
        return all.empty() ? json::object() : all[0];
    }
    void Fault(const std::string& operation, int count, int reason) {
        auto r = http->Call("POST", "/admin/faults", "", json{{"operation", operation}, {"count", count}, {"reason", reason}});
        ASSERT_EQ(r.status, 200) << r.body.dump();
    }

    std::unique_ptr<Device> host, guest;
};

}  // namespace lobbytest
