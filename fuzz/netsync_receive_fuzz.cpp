// libFuzzer target: transform messages into spawned objects on a real host and a real client,
// through the state buffer, the server's relay to other clients and the smoothing of the next
// frames. Two penguins move: one driven by the host, one by the client. The first byte picks
// the peer (bit 0: the host, else the client) and the channel (bit 1: reliable); the rest is
// the message body. Positions must stay finite whatever arrives.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/net_session.h"
#include "netsync/KelvaroNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/physics/physics.h"

namespace {

// Moves its object in a circle while this peer drives it, so real states flow both ways.
class Mover : public engine::Component {
public:
    void Update() override {
        auto* k = gameObject()->GetComponent<KelvaroNetcode>();
        if (!k || !k->IsSpawned() || !k->IsOwner()) return;
        t_ += 1.0f / 60;
        gameObject()->transform().setPosition({std::cos(t_) * 3, std::sin(t_) * 2, 0});
    }

private:
    float t_ = 0;
};

engine::GameObject* MakePenguin(const std::string& name, bool compressed) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<net::NetworkObject>();
    auto* rb = go->AddComponent<physics::Rigidbody2D>();
    rb->setBodyType(physics::RigidbodyType2D::Kinematic);
    rb->setGravityScale(0);
    auto* k = go->AddComponent<KelvaroNetcode>();
    k->syncVelocity = SyncMode::XY;
    k->syncAngularVelocity = SyncMode::Z;
    k->isPositionCompressed = compressed;
    k->isVelocityCompressed = compressed;
    if (compressed) {
        // The networked penguin's smoothing, so its receive paths are reached too.
        k->ownerClockEstimate = OwnerClockEstimate::LeastDelayed;
        k->stampWithPhysicsStepTime = true;
        k->precisePoseTiming = true;
        k->interpolateAlongVelocities = true;
        k->snapPositionThreshold = 5;
    }
    go->AddComponent<Mover>();
    return go;
}

void Build(engine::Engine& e, net::NetworkManager&) {
    e.RegisterScene("Arena", [] {
        MakePenguin("Penguin", false);
        MakePenguin("Sled", true);
    });
}

std::vector<uint8_t> Seed(bool toHost, const net::TransportEvent& ev) {
    std::vector<net::Frame> frames;
    std::string error;
    if (!net::SplitPacket(ev.data.data(), ev.data.size(), frames, error)) return {};
    for (const net::Frame& f : frames) {
        if (f.kind != net::MessageKind::NamedMessage) continue;
        net::Reader r(f.body);
        net::NamedMsg m;
        if (!m.Decode(r) || m.nameHash != net::HashName(netsync::kSyncMessageName)) continue;
        std::vector<uint8_t> input{uint8_t((toHost ? 1 : 0) | (ev.channel == net::Channel::Reliable ? 2 : 0))};
        input.insert(input.end(), m.payload.begin(), m.payload.end());
        return input;
    }
    return {};
}

void CheckFinite(net::NetworkManager& nm) {
    for (const auto& [id, o] : nm.SpawnedObjects()) {
        engine::Vector3 p = o->gameObject()->transform().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<fuzz::NetSession> session;
    static int uses = 0;
    if (size < 1) return 0;
    fuzz::NetSession& s = fuzz::SessionFor(session, uses, Build, Seed, [](fuzz::NetSession& joined) {
        // The client drives the sled.
        {
            engine::Engine::Scope scope(joined.host());
            for (const auto& [id, o] : joined.hostNm().SpawnedObjects())
                if (o->gameObject()->name() == "Sled") o->ChangeOwnership(1);
        }
        for (int i = 0; i < 5; ++i) joined.Step();
    });
    net::NamedMsg m;
    m.nameHash = net::HashName(netsync::kSyncMessageName);
    m.payload = std::span<const uint8_t>(data + 1, size - 1);
    net::Writer body;
    m.Encode(body);
    net::Writer packet;
    net::AppendFrame(packet, net::MessageKind::NamedMessage, std::span<const uint8_t>(body.data(), body.size()));
    s.Inject(data[0] & 1, (data[0] & 2) ? net::Channel::Reliable : net::Channel::Unreliable,
             std::span<const uint8_t>(packet.data(), packet.size()));
    s.Step();  // buffered, relayed by the host, smoothed
    s.Step();
    CheckFinite(s.hostNm());
    CheckFinite(s.guestNm());
    return 0;
}
