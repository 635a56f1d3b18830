// Two whole games in one process meet through a real snowvault-server on loopback: the host
// creates a room from the menu, the guest types its code, both mark themselves ready, the host
// picks the endless mode, both load "Multiplayer" over the network, count down, and the guest's
// jump is seen on the host through the relay and the transform smoother. Then the guest leaves
// and the host is sent back to the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerEndlessManager.h"
#include "coop/PenguinMultiplayerManager.h"
#include "coop/PlayerMove.h"
#include "core/GameControl.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/engine/engine.h"
#include "platform/net/network_manager.h"
#include "platform/ui/click.h"
#include "platform/ui/input_field.h"
#include "server/server.h"

namespace {

constexpr double kDt = 1.0 / 60;

// One game with its own data folder (one player), logging into its own journal.
struct Player {
    std::unique_ptr<app::Game> game;
    std::mutex m;
    std::vector<std::string> logs;

    Player(const std::filesystem::path& dir, const std::string& server, unsigned seed) {
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.seed = seed;
        o.server = server;
        game = std::make_unique<app::Game>(o);
        logSink_ = game->engine().AddLogSink([this](engine::LogLevel, const std::string& s) {
            std::lock_guard<std::mutex> lock(m);
            logs.push_back(s);
        });
    }
    // The game logs while it shuts down: it must go before the journal it logs into.
    ~Player() { game.reset(); }
    engine::Engine& engine() { return game->engine(); }
    bool Logged(const std::string& s) {
        std::lock_guard<std::mutex> lock(m);
        return std::find(logs.begin(), logs.end(), s) != logs.end();
    }
    std::string Scene() {
        engine::Engine::Scope s(engine());
        auto* scene = engine().activeScene();
        return scene ? scene->name() : "";
    }
    // Runs `fn` with this game's engine current.
    template <class F>
    auto With(F fn) {
        engine::Engine::Scope s(engine());
        return fn();
    }
    // Clicks the named button in the active scene; false when it is missing or refused.
    bool Click(const std::string& name) {
        return With([&] {
            engine::GameObject* go = engine::GameObject::Find(name);
            return go != nullptr && ui::Click(go);
        });
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

class OnlineE2E : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("snowvault-online-e2e-" + std::to_string(::getpid()));
    std::unique_ptr<server::Server> srv;
    std::unique_ptr<Player> host, guest;

    void SetUp() override {
        std::filesystem::remove_all(dir);
        server::ServerOptions o;
        o.httpPort = 0;
        o.relayPort = 0;
        o.httpThreads = 16;
        o.log = std::make_shared<server::Logger>(server::LogLevel::Off);
        srv = std::make_unique<server::Server>(o);
        ASSERT_TRUE(srv->Start());
        std::string url = "http://127.0.0.1:" + std::to_string(srv->httpPort());
        host = std::make_unique<Player>(dir / "host", url, 11);
        guest = std::make_unique<Player>(dir / "guest", url, 12);
        ASSERT_TRUE(host->game->Start());
        ASSERT_TRUE(guest->game->Start());
    }
    void TearDown() override {
        host.reset();
        guest.reset();
        if (srv) srv->Stop();
        std::filesystem::remove_all(dir);
    }

    // One frame of each live game, then a short real pause so the service threads, the relay
    // and the sockets keep up with the games' fixed-step clocks.
    void Frame() {
        for (Player* p : {host.get(), guest.get()})
            if (p) p->With([&] { p->engine().Step(kDt); });
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // With SNOWVAULT_E2E_SHOTS set to a folder, saves what a player sees at this point there.
    void Shot(Player& p, const std::string& name) {
        const char* shots = std::getenv("SNOWVAULT_E2E_SHOTS");
        if (!shots || !*shots) return;
        std::filesystem::create_directories(shots);
        p.game->Screenshot((std::filesystem::path(shots) / (name + ".png")).string());
    }
    // Steps until `done` holds (checked after every frame); false after `maxFrames`.
    bool Until(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Frame();
            if (done()) return true;
        }
        // A loaded machine answers later: go on slowly, up to a real-time limit, before failing.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(OnlineE2E, TwoGamesMeetInARoomPlayTheSameRunAndTheHostReturnsWhenTheGuestLeaves) {
    ASSERT_TRUE(Until([&] { return host->Scene() == "Menu" && guest->Scene() == "Menu"; }, 900));
    Frames(60);

    // The host opens a room from the menu.
    ASSERT_TRUE(host->Click("PlayButton"));
    Frames(30);
    ASSERT_TRUE(host->Click("ButtonOnline"));
    Frames(30);
    ASSERT_TRUE(host->Click("ButtonCreate"));
    std::string code;
    ASSERT_TRUE(Until(
        [&] {
            return host->With([&] {
                auto* lobby = PenguinMultiplayerLobby::Instance.get();
                auto* nm = net::NetworkManager::Singleton();
                if (!lobby || !lobby->joinLobby || !nm->IsHost()) return false;
                code = lobby->joinLobby->lobbyCode;
                return true;
            });
        },
        1200));
    ASSERT_FALSE(code.empty());

    // The guest types the code and joins through the relay.
    ASSERT_TRUE(guest->Click("PlayButton"));
    Frames(30);
    ASSERT_TRUE(guest->Click("ButtonOnline"));
    Frames(30);
    guest->With([&] {
        auto* ui = LobbyUI::Instance.get();
        ASSERT_NE(ui, nullptr);
        ASSERT_TRUE(ui->joinCodeInputField);
        ui->joinCodeInputField->setText(code);
    });
    ASSERT_TRUE(guest->Click("ButtonJoin"));
    ASSERT_TRUE(Until(
        [&] {
            bool guestIn = guest->With([] { return net::NetworkManager::Singleton()->IsConnectedClient(); });
            // Two records, the guest's filled in by its name, id and skin procedures.
            bool filled = host->With([] {
                auto* m = PenguinMultiplayerManager::Instance.get();
                return m && m->penguinDataNetworkList.Count() == 2 &&
                       !m->GetPenguinDataFromPlayerIndex(1).playerId.IsEmpty();
            });
            return guestIn && filled;
        },
        1800));
    // Both records carry the players' names and ids on the host.
    host->With([] {
        auto* m = PenguinMultiplayerManager::Instance.get();
        for (int i = 0; i < 2; ++i) {
            PenguinData d = m->GetPenguinDataFromPlayerIndex(i);
            EXPECT_FALSE(d.playerName.IsEmpty()) << i;
            EXPECT_FALSE(d.playerId.IsEmpty()) << i;
        }
        EXPECT_NE(m->GetPenguinDataFromPlayerIndex(0).playerId, m->GetPenguinDataFromPlayerIndex(1).playerId);
    });
    Frames(60);

    // Both get ready; the host picks the endless mode and both load the run over the network.
    ASSERT_TRUE(host->Click("ButtonReady"));
    Frames(20);
    ASSERT_TRUE(guest->Click("ButtonReady"));
    Frames(90);
    ASSERT_TRUE(host->Click("ButtonEndless"));
    ASSERT_TRUE(Until([&] { return host->Scene() == "Multiplayer" && guest->Scene() == "Multiplayer"; }, 900));

    // The countdown ends and the host's start procedure starts the run on both.
    auto started = [](Player& p) {
        return p.With([] {
            auto* gc = GameControl::inst.get();
            return gc && gc->isStarted && gc->isPlaying;
        });
    };
    ASSERT_TRUE(Until([&] { return started(*host) && started(*guest); }, 900));
    EXPECT_TRUE(host->Logged("All players connected - Setting up camera"));
    EXPECT_TRUE(guest->Logged("All players connected - Setting up camera"));
    ASSERT_TRUE(Until([&] { return host->Logged("Multiplayer rope system initialized successfully!") &&
                                   guest->Logged("Multiplayer rope system initialized successfully!"); },
                      300));
    Frames(60);
    Shot(*host, "host_run_start");
    Shot(*guest, "guest_run_start");

    // The guest's own penguin, and the host's copy of it.
    auto guestX = [&](Player& p) {
        return p.With([] {
            auto* mem = MultiplayerEndlessManager::multiplayerEndlessManager.get();
            if (!mem || !mem->playerClient) return NAN;
            return mem->playerClient->transform().position().x;
        });
    };
    float before = guestX(*guest);
    ASSERT_FALSE(std::isnan(before));
    EXPECT_NEAR(guestX(*host), before, 0.05f);
    guest->With([] { GameControl::inst->JumpDown(); });
    Frames(40);
    Shot(*host, "host_guest_charging");
    guest->With([] { GameControl::inst->JumpUp(); });
    // It flies forward and lands; the host's copy follows it there.
    ASSERT_TRUE(Until(
        [&] {
            return guest->With([] {
                auto* mem = MultiplayerEndlessManager::multiplayerEndlessManager.get();
                auto* climber = mem->playerClient->gameObject()->GetComponent<ClimberPlayer>();
                return climber && climber->m_Grounded && !climber->jumping;
            });
        },
        600));
    float after = guestX(*guest);
    EXPECT_GT(after - before, 0.5f);  // the rope to the partner 4 m behind holds it back past 5 m
    Frames(90);
    EXPECT_NEAR(guestX(*host), guestX(*guest), 0.1f);
    Shot(*host, "host_after_jump");

    // The guest quits: the host tells its player and returns to the menu.
    guest.reset();
    ASSERT_TRUE(Until([&] { return host->Logged("[MultiplayerEndless] Player count dropped below 2 - returning to lobby"); },
                      1200));
    EXPECT_TRUE(host->Logged("[MultiplayerEndless] Returning to lobby due to player disconnect"));
    ASSERT_TRUE(Until([&] { return host->Scene() == "Menu"; }, 600));
}

}  // namespace
