// Several engines in one process over the in-memory transport: a host and guests, each with
// the same "Penguin" network template (a network object, a kinematic 2D body without gravity
// and the sync component). Each frame steps every peer in order, then the network's clock.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "netsync/KelvaroNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/engine/engine.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "platform/physics/physics.h"

namespace kelvaro_net_test {

using engine::Vector3;

// The in-memory transport with unreliable sends to chosen peers failing on demand.
class FlakyTransport : public net::Transport {
public:
    FlakyTransport(std::shared_ptr<net::MemoryNetwork> hub, std::string address) : inner_(std::move(hub), std::move(address)) {}
    bool StartServer() override { return inner_.StartServer(); }
    bool StartClient() override { return inner_.StartClient(); }
    bool Send(net::PeerId peer, net::Channel channel, std::span<const uint8_t> packet) override {
        if (channel == net::Channel::Unreliable && failing.count(peer)) return false;
        return inner_.Send(peer, channel, packet);
    }
    void Flush() override { inner_.Flush(); }
    bool Poll(net::TransportEvent& out) override {
        bool got = inner_.Poll(out);
        if (got && out.type == net::TransportEvent::Type::Connected) connectedPeers.push_back(out.peer);
        return got;
    }
    void DisconnectPeer(net::PeerId peer) override { inner_.DisconnectPeer(peer); }
    void Shutdown() override { inner_.Shutdown(); }
    net::PeerId ServerPeer() const override { return inner_.ServerPeer(); }
    net::MemoryTransport& inner() { return inner_; }

    std::set<net::PeerId> failing;             // unreliable sends to these peers fail
    std::vector<net::PeerId> connectedPeers;   // in the order they connected

private:
    net::MemoryTransport inner_;
};

struct SyncPeer {
    explicit SyncPeer(std::string name) : label(std::move(name)) {
        logSink_ = engine.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
        });
    }
    std::string label;
    std::vector<std::string> errors, warnings;
    engine::Engine engine;
    net::NetworkManager& nm = engine.Service<net::NetworkManager>();
    FlakyTransport* transport = nullptr;
    std::function<void(KelvaroNetcode&)> configure;  // settings of every penguin built here

    template <class F>
    auto In(F&& fn) {
        engine::Engine::Scope scope(engine);
        return fn();
    }
    // Whether an error containing `part` was logged; matching errors are taken off the list.
    bool TakeError(const std::string& part) {
        size_t before = errors.size();
        std::erase_if(errors, [&](const std::string& e) { return e.find(part) != std::string::npos; });
        return errors.size() != before;
    }
    bool Warned(const std::string& part) const {
        for (auto& w : warnings)
            if (w.find(part) != std::string::npos) return true;
        return false;
    }
    // This peer's copy of a spawned object's component, or null.
    KelvaroNetcode* Kelvaro(uint64_t objectId) {
        net::NetworkObject* o = nm.GetSpawnedObject(objectId);
        return o ? o->gameObject()->GetComponent<KelvaroNetcode>() : nullptr;
    }
    physics::Rigidbody2D* Body(uint64_t objectId) {
        net::NetworkObject* o = nm.GetSpawnedObject(objectId);
        return o ? o->gameObject()->GetComponent<physics::Rigidbody2D>() : nullptr;
    }
    Vector3 Position(uint64_t objectId) {
        net::NetworkObject* o = nm.GetSpawnedObject(objectId);
        return o ? o->gameObject()->transform().position() : Vector3{};
    }
    // Replaces this peer's handler of the sync message by one that counts what arrives (by
    // sender) and then hands it to the component's own handler.
    void Tap() {
        nm.MessagingManager().RegisterNamedMessageHandler(netsync::kSyncMessageName, [this](uint64_t sender, net::Reader& r) {
            received.push_back(sender);
            KelvaroNetcode::HandleSync(nm, sender, r);
        });
    }
    std::vector<uint64_t> received;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

class NetSyncTest : public ::testing::Test {
protected:
    SyncPeer& AddPeer(const std::string& label) {
        peers_.push_back(std::make_unique<SyncPeer>(label));
        SyncPeer* p = peers_.back().get();
        auto t = std::make_unique<FlakyTransport>(hub_, "room");
        p->transport = t.get();
        p->nm.SetTransport(std::move(t));
        p->engine.RegisterTemplate("Penguin", [this, p] {
            auto* go = engine::GameObject::Create("Penguin");
            go->AddComponent<net::NetworkObject>();
            auto* rb = go->AddComponent<physics::Rigidbody2D>();
            rb->setBodyType(physics::RigidbodyType2D::Kinematic);
            rb->setGravityScale(0);
            auto* k = go->AddComponent<KelvaroNetcode>();
            if (configure_) configure_(*k);
            if (p->configure) p->configure(*k);
            return go;
        });
        p->nm.AddNetworkTemplate("Penguin");
        // Every peer sits in the same scene, so late joiners find the server's scene here too.
        p->engine.RegisterScene("Arena", [] {});
        p->engine.LoadSceneNow("Arena");
        return *p;
    }
    SyncPeer& host() { return *peers_[0]; }
    SyncPeer& peer(size_t i) { return *peers_[i]; }

    void TearDown() override {
        for (auto& p : peers_)
            for (auto& e : p->errors) ADD_FAILURE() << p->label << " logged an unexpected error: " << e;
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
        }
        return pred();
    }
    // Hosts on the first peer; connects the guests among the first `upTo` peers.
    bool Connect(size_t upTo = SIZE_MAX) {
        if (!host().nm.IsListening() && !host().nm.StartHost()) return false;
        for (size_t i = 1; i < peers_.size() && i < upTo; ++i)
            if (!peers_[i]->nm.IsListening() && !peers_[i]->nm.StartClient()) return false;
        return StepUntil([&] {
            for (size_t i = 1; i < peers_.size() && i < upTo; ++i)
                if (!peers_[i]->nm.IsConnectedClient()) return false;
            return true;
        });
    }
    // Spawns a penguin owned by `owner`; waits until every connected peer has it.
    uint64_t Spawn(uint64_t owner, Vector3 at = {}) {
        net::NetworkObject* o = host().In([&] { return host().nm.InstantiateAndSpawn("Penguin", owner, at); });
        EXPECT_NE(o, nullptr);
        if (!o) return 0;
        uint64_t id = o->NetworkObjectId();
        EXPECT_TRUE(StepUntil([&] {
            for (auto& p : peers_)
                if (p->nm.IsListening() && !p->Kelvaro(id)) return false;
            return true;
        }));
        return id;
    }
    static void SetVelocity(SyncPeer& p, uint64_t id, engine::Vector2 v) {
        p.In([&] { p.Body(id)->setVelocity(v); });
    }
    // The body of the sync message a peer with default settings would write.
    static std::vector<uint8_t> Body(const netsync::SyncBody& body, const KelvaroSettings& settings, bool fromServer) {
        net::Writer w(netsync::kSyncWriterBytes);
        netsync::WriteSyncBody(w, body, netsync::SyncWireFormat::ForWriter(settings, fromServer));
        return std::vector<uint8_t>(w.data(), w.data() + w.size());
    }
    // Sends raw bytes as the sync message from a peer to a client id (0 = the server).
    static bool SendRaw(SyncPeer& from, uint64_t to, const std::vector<uint8_t>& bytes) {
        net::Writer w(netsync::kSyncWriterBytes);
        w.WriteBytes(bytes.data(), bytes.size());
        return from.In([&] {
            return from.nm.MessagingManager().SendNamedMessage(netsync::kSyncMessageName, to, w,
                                                               net::NetworkDelivery::Unreliable);
        });
    }

    // Settings of every penguin built from now on, on every peer.
    std::function<void(KelvaroNetcode&)> configure_;
    std::shared_ptr<net::MemoryNetwork> hub_ = std::make_shared<net::MemoryNetwork>(11);
    std::vector<std::unique_ptr<SyncPeer>> peers_;
    double dt_ = 1.0 / 60;
};

}  // namespace kelvaro_net_test
