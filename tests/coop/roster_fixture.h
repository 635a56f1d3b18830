// Peers for the roster tests: engines in one process over the in-memory transport, each with the
// boot scene's session object (coop/session_objects.h), DATA for the player name and a real
// anonymous sign-in against an in-process snowvault-server (so every peer has its own player
// id, and two peers sharing a data folder share one).
//
// Each frame steps every peer in order, then the network's virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinStatusManager.h"
#include "coop/session_objects.h"
#include "core/DATA.h"
#include "core/GameMode.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "platform/online/online_services.h"
#include "platform/prefs/player_prefs.h"
#include "tests/server/server_fixture.h"
#include "tests/support/journal.h"

namespace rostertest {

// The scene the players meet in (not "Menu", so the lobby layer's menu-only timers stay quiet).
inline constexpr const char* kRoomScene = "Room";

struct PeerOptions {
    explicit PeerOptions(std::string playerName, int skinIndex = 0)
        : name(std::move(playerName)), skin(skinIndex) {}
    PeerOptions& Lobby() {
        lobby = true;
        return *this;
    }
    PeerOptions& Ready() {
        statusManager = true;
        return *this;
    }
    PeerOptions& Profile(std::filesystem::path dir) {
        dataDir = std::move(dir);
        return *this;
    }

    std::string name;
    int skin = 0;
    std::filesystem::path dataDir;  // empty: a fresh folder (a player of its own)
    bool lobby = false;             // a lobby layer in the boot scene (switched off: no upkeep)
    bool statusManager = false;     // the ready protocol in the room scene
};

struct Peer {
    static engine::EngineConfig Config(const std::filesystem::path& dir) {
        engine::EngineConfig c;
        c.dataDir = dir;
        return c;
    }
    Peer(std::string label, const PeerOptions& o)
        : label(std::move(label)), options(o), engine(Config(o.dataDir)) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error)
                errors.push_back(m);
            else if (level == engine::LogLevel::Warning)
                warnings.push_back(m);
            else
                infos.push_back(m);
        });
    }

    std::string label;
    PeerOptions options;
    std::vector<std::string> infos, warnings, errors;
    engine::Engine engine;
    net::NetworkManager& nm = engine.Service<net::NetworkManager>();
    std::string playerId;  // this peer's sign-in id
    Journal events;        // the roster's events, as "<event>"

    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    PenguinMultiplayerManager& roster() {
        auto* r = In([] { return PenguinMultiplayerManager::Instance.get(); });
        if (!r) throw std::runtime_error(label + " has no roster manager");
        return *r;
    }
    PenguinStatusManager* status() {
        return In([] { return PenguinStatusManager::Instance.get(); });
    }
    PenguinMultiplayerLobby* lobby() {
        return In([] { return PenguinMultiplayerLobby::Instance.get(); });
    }
    std::vector<PenguinData> Records() { return roster().penguinDataNetworkList.Items(); }

    int CountInfo(const std::string& line) const {
        return static_cast<int>(std::count(infos.begin(), infos.end(), line));
    }
    bool Info(const std::string& line) const { return CountInfo(line) > 0; }
    bool Warned(const std::string& line) const {
        return std::find(warnings.begin(), warnings.end(), line) != warnings.end();
    }
    // Whether an error containing `part` was logged; matching errors are taken off the list.
    bool TakeError(const std::string& part) {
        size_t before = errors.size();
        std::erase_if(errors,
                      [&](const std::string& e) { return e.find(part) != std::string::npos; });
        return errors.size() != before;
    }
    // Index of the first info line equal to `line`, -1 when none.
    int InfoIndex(const std::string& line) const {
        auto it = std::find(infos.begin(), infos.end(), line);
        return it == infos.end() ? -1 : static_cast<int>(it - infos.begin());
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

inline PenguinData Record(uint64_t clientId, int skin, const std::string& name,
                          const std::string& id) {
    PenguinData d;
    d.clientId = clientId;
    d.skinId = skin;
    d.playerName = net::FixedString64Bytes(name);
    d.playerId = net::FixedString64Bytes(id);
    return d;
}

class RosterTest : public servertest::ServerTest {
  protected:
    void TearDown() override {
        for (auto& p : peers_)
            for (auto& e : p->errors)
                ADD_FAILURE() << p->label << " logged an unexpected error: " << e;
        peers_.clear();
        ServerTest::TearDown();
    }

    Peer& AddPeer(const std::string& label, PeerOptions o) {
        peers_.push_back(std::make_unique<Peer>(label, o));
        Peer& p = *peers_.back();
        p.nm.SetTransport(std::make_unique<net::MemoryTransport>(hub_, "room"));
        auto& online = p.engine.Service<online::OnlineServices>();
        online.SetServerUrl("http://127.0.0.1:" + std::to_string(srv->httpPort()));
        p.engine.RegisterScene("_FirstScene", [o] {
            engine::GameObject::Create("DATA")->AddComponent<DATA>();
            engine::GameObject* holder = BuildSessionRoster();
            if (o.lobby) {
                engine::GameObject* lobbyHolder =
                    engine::GameObject::Create("PenguinMultiplayerLobby");
                AddLobbySession(*lobbyHolder);
            }
            (void)holder;
        });
        auto room = [o] {
            engine::GameObject::Create("GameMode")->AddComponent<GameMode>();
            if (o.statusManager) {
                engine::GameObject* go = engine::GameObject::Create("PenguinStatusManager");
                go->AddComponent<net::NetworkObject>();
                go->AddComponent<PenguinStatusManager>();
            }
        };
        p.engine.RegisterScene(kRoomScene, room);
        p.engine.RegisterScene("CharacterSelection", room);
        p.In([&] {
            p.engine.LoadSceneNow("_FirstScene");
            p.engine.Step(1.0 / 60);  // DATA publishes itself on its first frame
            DATA::instance->SetName(o.name);
            prefs::PlayerPrefs::SetInt("currentChar", o.skin);
        });
        // Sign in (the lobby layer starts its own sign-in when it wakes; either way one id).
        auto signIn = p.In([&] { return online.SignInAnonymously(); });
        EXPECT_TRUE(AwaitTask(signIn)) << p.label << " could not sign in";
        if (signIn.done()) {
            auto r = signIn.result();
            if (r) p.playerId = r.value();
        }
        EXPECT_TRUE(StepUntil([&] { return !online.PlayerId().empty(); }));
        p.playerId = online.PlayerId();
        if (PenguinMultiplayerLobby* lobby = p.lobby()) p.In([&] { lobby->setEnabled(false); });
        p.In([&] { p.engine.LoadSceneNow(kRoomScene); });
        PenguinMultiplayerManager& r = p.roster();
        Peer* raw = &p;
        r.OnTryingToJoinGame.Add([raw] { raw->events.add("OnTryingToJoinGame"); });
        r.OnFailedToJoinGame.Add([raw] { raw->events.add("OnFailedToJoinGame"); });
        r.OnPenguinDataNetworkChanged.Add(
            [raw] { raw->events.add("OnPenguinDataNetworkChanged"); });
        r.OnLobbySuccessCreated.Add([raw] { raw->events.add("OnLobbySuccessCreated"); });
        return p;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& p : peers_) p->engine.Step(dt_);
            hub_->Advance(dt_);
        }
    }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
            // Sign-in and lobby calls answer from server threads in real time.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // A loaded machine answers later: go on slowly, up to a real-time limit, before failing.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred();
    }
    template <class T>
    bool AwaitTask(const engine::Task<T>& t) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t.done() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return t.done();
    }

    void Host(Peer& p) {
        p.In([&] { p.roster().StartHost(); });
    }
    // Starts the client and waits until it is connected and its record is complete on the host.
    bool Join(Peer& guest, Peer& host) {
        guest.In([&] { guest.roster().StartClient(); });
        return StepUntil([&] {
            if (!guest.nm.IsConnectedClient()) return false;
            uint64_t id = guest.nm.LocalClientId();
            PenguinData d = host.In([&] { return host.roster().GetPenguinDataFromClientID(id); });
            return d.clientId == id && !d.playerId.IsEmpty() && !d.playerName.IsEmpty() &&
                   guest.Records() == host.Records();
        });
    }
    // The guest leaves as the teardown paths do: detach the callbacks, shut the network down.
    void Leave(Peer& guest) {
        guest.In([&] {
            guest.roster().UnsubscribeCallback();
            guest.nm.Shutdown();
            guest.roster().onLobbyActiveted = false;
        });
    }

    std::shared_ptr<net::MemoryNetwork> hub_ = std::make_shared<net::MemoryNetwork>(9);
    std::vector<std::unique_ptr<Peer>> peers_;
    double dt_ = 1.0 / 60;
};

}  // namespace rostertest
