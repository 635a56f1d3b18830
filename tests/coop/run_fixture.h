// Two peers of an online run in one process: each an engine with the boot services (scene
// setting, save record, the session roster), a "Lobby" scene to connect in and the game's
// "Multiplayer" scene, over the in-memory transport. Each frame steps the host, then the guest,
// then the network's clock. Every log line of each peer is kept with its level.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coop/MultiplayerEndlessManager.h"
#include "coop/PenguinData.h"
#include "coop/PlayerMove.h"
#include "coop/PlayerStates.h"
#include "core/GameControl.h"
#include "platform/engine/engine.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"

namespace run_test {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

struct RunPeer {
    RunPeer(std::string label, std::shared_ptr<engine::ResourceRegistry> resources);
    std::string label;
    std::vector<LogLine> logs;
    engine::Engine engine;
    net::NetworkManager& nm;
    engine::LogSinkHandle logSink_;  // after engine and logs: removed before either goes

    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    // Lines equal to `text` (any level).
    int Count(const std::string& text) const;
    bool Has(const std::string& text) const { return Count(text) > 0; }
    // Index of the first line equal to `text`, or -1.
    int IndexOf(const std::string& text) const;
    // Removes the errors containing `part`; answers how many there were.
    int TakeErrors(const std::string& part);
    std::vector<std::string> Errors() const;

    std::string SceneName();
    MultiplayerEndlessManager* Coordinator();
    GameControl* Control();
    // The penguin owned at spawn by `clientId` (0 host, 1 guest), as this peer sees it.
    PlayerMove* PenguinOf(uint64_t clientId);
    PlayerStates* StatesOf(uint64_t clientId);
    // The countdown text, or "" without one.
    std::string CountdownText();
    float CountdownAlpha();
    // The notice's text while it is shown, else "".
    std::string NoticeText();
};

class RunTest : public ::testing::Test {
protected:
    std::shared_ptr<net::MemoryNetwork> hub = std::make_shared<net::MemoryNetwork>(7);
    static std::shared_ptr<engine::ResourceRegistry> SharedResources();
    RunPeer host{"host", SharedResources()};
    RunPeer guest{"guest", SharedResources()};
    double dt = 1.0 / 60;
    // Called on each peer's coordinator when a run scene has just been built (scene data).
    std::function<void(MultiplayerEndlessManager&)> configureCoordinator;

    void SetUp() override;
    // Unexpected errors fail the test; tests take the ones they provoke.
    void TearDown() override;

    void Step(int frames = 1);
    // Steps until pred holds (at most maxFrames); answers whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600);
    void StepSeconds(double s) { Step(static_cast<int>(s / dt + 0.5)); }

    // Hosts, connects the guest and writes both roster records ("Alice" host, "Bob" guest).
    void Connect();
    // Starts only the host (with its roster record); the guest may join later.
    void HostAlone();
    // Connects the guest to a running host and adds its roster record.
    void JoinGuest();
    // The host loads "Multiplayer" for both; steps until both coordinators and penguins are there.
    void LoadRun();
    // Registers, on both peers, levels built like the online run scene (their names hold "Adventure").
    void RegisterOnlineLevels(std::initializer_list<const char*> names);
    // The host loads level `name` for both; steps until both penguins are there on both peers.
    void LoadLevel(const std::string& name);
    // Steps until both peers have started the run.
    void RunUntilStarted();
    bool BothStarted();
    // Seconds of the online budget stored on a peer ("mpTimeLeft"); nullopt when absent.
    std::optional<float> StoredBudget(RunPeer& p);
    void SetStoredBudget(RunPeer& p, float seconds);
};

}  // namespace run_test
