// Two devices in the menu's lobby room: engines in one process over the in-memory transport,
// each signed in against an in-process snowvault-server, with the boot scene's services (save
// record, skin catalogue, roster, lobby layer with its upkeep switched off) and a "Menu" scene
// holding the real lobby screens. A room can be opened on the lobby service without a relay:
// the network runs over the in-memory transport, the lobby record is the service's.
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
#include "coop/PenguinStatus.h"
#include "coop/PenguinStatusManager.h"
#include "coop/session_objects.h"
#include "core/DATA.h"
#include "core/GameMode.h"
#include "core/MainThreadRunned.h"
#include "frontend/CharDB.h"
#include "frontend/SkinSO.h"
#include "lobby/LobbyManager.h"
#include "lobby/LobbyMessageUI.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "platform/online/online_services.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/click.h"
#include "platform/ui/text.h"
#include "scenes/common.h"
#include "scenes/menu_lobby.h"
#include "scenes/ui_kit.h"
#include "tests/server/server_fixture.h"

namespace lobbyroom {

// Scenes the host's mode choice and level buttons load; empty here.
inline const std::vector<std::string> kRunScenes = {"Multiplayer", "Versus", "Adventure1"};

// The object at "Root/child/..." in `engine`'s scenes (inactive ones too).
inline engine::GameObject* FindIn(engine::Engine& engine, const std::string& path) {
    engine::Engine::Scope scope(engine);
    size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
}

struct Device {
    static engine::EngineConfig Config() { return engine::EngineConfig{}; }
    explicit Device(std::string l) : label(std::move(l)), engine(Config()) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
            else if (level == engine::LogLevel::Warning) warnings.push_back(m);
            else infos.push_back(m);
        });
    }
    std::string label;
    std::vector<std::string> infos, warnings, errors;
    engine::Engine engine;
    net::NetworkManager& nm = engine.Service<net::NetworkManager>();
    std::string playerId;
    int menuLoads = 0;  // how often "Menu" was built

    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    PenguinMultiplayerManager* roster() { return In([] { return PenguinMultiplayerManager::Instance.get(); }); }
    PenguinStatusManager* status() { return In([] { return PenguinStatusManager::Instance.get(); }); }
    PenguinMultiplayerLobby* lobby() { return In([] { return PenguinMultiplayerLobby::Instance.get(); }); }
    LobbyUI* screen() { return In([] { return LobbyUI::Instance.get(); }); }
    LobbyManager* room() { return In([] { return LobbyManager::Instance.get(); }); }
    std::string Scene() {
        return In([] {
            engine::Scene* s = engine::SceneManager::GetActiveScene();
            return s ? s->name() : std::string();
        });
    }
    // The object at "Root/child/..." (inactive ones too).
    engine::GameObject* Find(const std::string& path) { return FindIn(engine, path); }
    template <class T>
    T* Get(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go ? In([&] { return go->GetComponent<T>(); }) : nullptr;
    }
    // Clicks the button at `path` as a tap would; false when the click was refused.
    bool Click(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && In([&] { return ui::Click(go); });
    }
    bool Active(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && In([&] { return go->activeInHierarchy(); });
    }
    std::string Text(const std::string& path) {
        auto* t = Get<ui::Text>(path);
        return t ? t->text() : std::string("<no text at " + path + ">");
    }
    bool Info(const std::string& line) const { return std::find(infos.begin(), infos.end(), line) != infos.end(); }
    int CountInfo(const std::string& line) const { return static_cast<int>(std::count(infos.begin(), infos.end(), line)); }
    bool Warned(const std::string& line) const {
        return std::find(warnings.begin(), warnings.end(), line) != warnings.end();
    }
    // Whether an error containing `part` was logged; matching errors are taken off the list.
    bool TakeError(const std::string& part) {
        size_t before = errors.size();
        std::erase_if(errors, [&](const std::string& e) { return e.find(part) != std::string::npos; });
        return errors.size() != before;
    }
    bool Ready(uint64_t clientId) {
        PenguinStatusManager* s = status();
        return s && In([&] { return s->IsPlayerReady(clientId); });
    }
    // The ready map's entry for a client: -1 absent, 0 false, 1 true.
    int ReadyEntry(uint64_t clientId) {
        PenguinStatusManager* s = status();
        if (!s) return -1;
        auto it = s->playerReadyDictionary.find(clientId);
        return it == s->playerReadyDictionary.end() ? -1 : (it->second ? 1 : 0);
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// A small skin catalogue: entry i is skin i+1, its sheet sprites named "<i+1>/<n>".
inline void RegisterSkins(engine::ResourceRegistry& res, int n) {
    auto named = [](const std::string& name) {
        auto s = std::make_shared<render::Sprite>();
        s->name = name;
        return s;
    };
    for (int k = 1; k <= n; ++k) {
        std::string id = std::to_string(k);
        std::string asset = (k < 10 ? "0" : "") + id + "_Skin" + id;
        auto skin = std::make_shared<SkinSO>();
        skin->skinID = SkinSO::IdFromAssetName(asset);
        skin->skinName = "Skin" + id;
        skin->spritePath = id + "_Skin" + id;
        res.Register<SkinSO>("SkinSO/" + asset, skin);
        auto sheet = std::make_shared<render::SpriteSheet>();
        sheet->name = id;
        for (int i = 0; i < 5; ++i) sheet->sprites.push_back(named(id + "/" + std::to_string(i)));
        res.Register<render::SpriteSheet>("Skin/" + skin->spritePath, sheet);
    }
    res.Register<render::Sprite>("Sprites/BeltBlue", named("BeltBlue"));
    res.Register<render::Sprite>("Sprites/BeltRed", named("BeltRed"));
}

// The menu scene of these tests: the mode holder, the notice box and the lobby screens.
inline void BuildTestMenu() {
    engine::GameObject::Create("GameMode")->AddComponent<GameMode>();
    scenes::MakeNotice();
    engine::GameObject* canvas = scenes::MakeCanvas("Canvas", 0);
    scenes::BuildLobbyScreens(*canvas);
}

class LobbyRoomTest : public servertest::ServerTest {
protected:
    void TearDown() override {
        for (auto& d : devices_)
            for (auto& e : d->errors) ADD_FAILURE() << d->label << " logged an unexpected error: " << e;
        devices_.clear();
        ServerTest::TearDown();
    }

    // A device in the menu, signed in, named `name`, wearing skin entry `skin`.
    Device& AddDevice(const std::string& label, const std::string& name, int skin) {
        devices_.push_back(std::make_unique<Device>(label));
        Device& d = *devices_.back();
        d.nm.SetTransport(std::make_unique<net::MemoryTransport>(hub_, "room"));
        auto& online = d.engine.Service<online::OnlineServices>();
        online.SetServerUrl("http://127.0.0.1:" + std::to_string(srv->httpPort()));
        RegisterSkins(d.engine.resources(), 3);
        d.engine.RegisterScene("_FirstScene", [] {
            engine::GameObject::Create("MainThreadRunned")->AddComponent<MainThreadRunned>();
            engine::GameObject::Create("DATA")->AddComponent<DATA>();
            engine::GameObject* db = engine::GameObject::Create("CharDB");
            db->AddComponent<CharDB>();
            engine::DontDestroyOnLoad(db);
            BuildSessionRoster();
            AddLobbySession(*engine::GameObject::Create("PenguinMultiplayerLobby"));
        });
        Device* raw = &d;
        d.engine.RegisterScene("Menu", [raw] {
            ++raw->menuLoads;
            BuildTestMenu();
        });
        for (const std::string& s : kRunScenes) d.engine.RegisterScene(s, [] {});
        d.In([&] {
            d.engine.LoadSceneNow("_FirstScene");
            d.engine.Step(1.0 / 60);
            DATA::instance->SetName(name);
            prefs::PlayerPrefs::SetInt("currentChar", skin);
        });
        auto signIn = d.In([&] { return online.SignInAnonymously(); });
        EXPECT_TRUE(AwaitTask(signIn)) << d.label << " could not sign in";
        EXPECT_TRUE(StepUntil([&] { return !online.PlayerId().empty(); }));
        d.playerId = online.PlayerId();
        // The lobby layer's upkeep (heartbeat, status tick, relay timers) stays out of these tests.
        if (PenguinMultiplayerLobby* lobby = d.lobby()) d.In([&] { lobby->setEnabled(false); });
        d.In([&] { d.engine.LoadSceneNow("Menu"); });
        Step();
        return d;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& d : devices_) d->engine.Step(dt_);
            hub_->Advance(dt_);
        }
    }
    void Seconds(double s) { Step(static_cast<int>(s / dt_ + 0.5)); }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
            // Service calls answer from server threads in real time.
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

    // A lobby record on the service with `host` as host (its name and skin as player data);
    // the lobby layer of `host` holds it as its current lobby.
    bool OpenLobby(Device& host, const std::string& name, int skin) {
        auto& online = host.engine.Service<online::OnlineServices>();
        online::CreateLobbyOptions o;
        o.isPrivate = true;
        o.playerData = Profile(name, skin);
        auto created = host.In([&] { return online.CreateLobby("NameLobby77", 2, o); });
        if (!AwaitTask(created) || !created.result()) return false;
        host.lobby()->AdoptLobby(created.result().value(), true);
        host.lobby()->player1Id = host.playerId;
        return true;
    }
    // `guest` joins the host's lobby on the service; both lobby layers then hold the two-player record.
    bool JoinLobby(Device& guest, Device& host, const std::string& name, int skin) {
        auto& online = guest.engine.Service<online::OnlineServices>();
        online::JoinLobbyOptions o;
        o.playerData = Profile(name, skin);
        std::string code = host.lobby()->joinLobby->lobbyCode;
        auto joined = guest.In([&] { return online.JoinLobbyByCode(code, o); });
        if (!AwaitTask(joined) || !joined.result()) return false;
        online::Lobby record = joined.result().value();
        guest.lobby()->AdoptLobby(record, false);
        host.lobby()->joinLobby = record;
        for (Device* d : {&guest, &host}) {
            d->lobby()->player1Id = host.playerId;
            d->lobby()->player2Id = guest.playerId;
        }
        return true;
    }
    static online::DataPatch Profile(const std::string& name, int skin) {
        online::DataPatch p;
        p[PenguinMultiplayerLobby::PLAYER_NAME_KEY] = online::DataObject{name, online::Visibility::Member};
        p[PenguinMultiplayerLobby::PLAYER_SKIN_KEY] = online::DataObject{std::to_string(skin), online::Visibility::Member};
        return p;
    }

    void Host(Device& d) {
        d.In([&] { d.roster()->StartHost(); });
        Step();
    }
    // Starts the client and waits until its record is complete on both peers.
    bool Join(Device& guest, Device& host) {
        guest.In([&] { guest.roster()->StartClient(); });
        return StepUntil([&] {
            if (!guest.nm.IsConnectedClient() || !guest.status() || !guest.status()->IsSpawned()) return false;
            uint64_t id = guest.nm.LocalClientId();
            PenguinData d = host.In([&] { return host.roster()->GetPenguinDataFromClientID(id); });
            return d.clientId == id && !d.playerId.IsEmpty() &&
                   guest.roster()->penguinDataNetworkList.Items() == host.roster()->penguinDataNetworkList.Items();
        });
    }

    std::shared_ptr<net::MemoryNetwork> hub_ = std::make_shared<net::MemoryNetwork>(11);
    std::vector<std::unique_ptr<Device>> devices_;
    double dt_ = 1.0 / 60;
};

}  // namespace lobbyroom
