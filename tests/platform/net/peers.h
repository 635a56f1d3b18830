// Two engines in one process, a host and a guest, over the in-memory transport.
// Each frame steps the host, then the guest, then advances the network's virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "tests/support/journal.h"


// One peer: an engine with its network manager, its captured log and its journal.
struct Peer {
    explicit Peer(std::string label) : label(std::move(label)) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
        });
    }
    std::string label;
    Journal j;
    std::vector<std::string> errors, warnings;
    engine::Engine engine;
    net::NetworkManager& nm = engine.Service<net::NetworkManager>();
    net::MemoryTransport* transport = nullptr;

    // Whether an error containing `part` was logged; matching errors are taken off the list.
    bool TakeError(const std::string& part) {
        auto it = std::remove_if(errors.begin(), errors.end(),
                                 [&](const std::string& e) { return e.find(part) != std::string::npos; });
        bool found = it != errors.end();
        errors.erase(it, errors.end());
        return found;
    }
    bool Warned(const std::string& part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    // Runs fn with this engine current (as its own frame code would).
    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    template <class T>
    T* Find(const std::string& objectName) {
        engine::Engine::Scope scope(engine);
        engine::GameObject* go = engine::GameObject::Find(objectName);
        return go ? go->GetComponent<T>() : nullptr;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

struct TwoPeers : ::testing::Test {
    std::shared_ptr<net::MemoryNetwork> hub = std::make_shared<net::MemoryNetwork>(7);
    Peer host{"host"};
    Peer guest{"guest"};
    double dt = 1.0 / 60;
    int realSleepUs = 0;  // real time given to a real transport each frame

    // Errors a test provokes on purpose are cleared by it; any other error fails the test.
    void TearDown() override {
        for (Peer* p : {&host, &guest})
            for (auto& e : p->errors) ADD_FAILURE() << p->label << " logged an unexpected error: " << e;
    }
    void SetUp() override {
        for (Peer* p : {&host, &guest}) {
            auto t = std::make_unique<net::MemoryTransport>(hub, "room");
            p->transport = t.get();
            p->nm.SetTransport(std::move(t));
        }
    }
    // Registers a scene under the same name on both peers; build(peer) makes its objects.
    void RegisterScene(const std::string& name, std::function<void(Peer&)> build) {
        for (Peer* p : {&host, &guest}) p->engine.RegisterScene(name, [p, build] { build(*p); });
    }
    void LoadBoth(const std::string& name) {
        host.engine.LoadSceneNow(name);
        guest.engine.LoadSceneNow(name);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            host.engine.Step(dt);
            guest.engine.Step(dt);
            hub->Advance(dt);
            if (realSleepUs) std::this_thread::sleep_for(std::chrono::microseconds(realSleepUs));
        }
    }
    // Steps until pred holds (at most maxFrames); answers whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Hosts on `host` and connects `guest`; answers whether the guest got connected.
    bool Connect() {
        if (!host.nm.StartHost()) return false;
        if (!guest.nm.StartClient()) return false;
        return StepUntil([&] { return guest.nm.IsConnectedClient(); });
    }
};
