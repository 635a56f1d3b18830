// Two real peers, a host and a client, joined through a hand-driven middle over the in-memory
// transport. The middle passes every packet on and adds the fuzzer's own, to either peer, so a
// frame reaches spawned objects with their real state. `build` makes one peer's scene "Arena"
// and templates; both peers are built alike.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/memory_transport.h"
#include "platform/net/net.h"

namespace fuzz {

class NetSession {
public:
    using Build = std::function<void(engine::Engine&, net::NetworkManager&)>;

    using Watch = std::function<void(bool toHost, const net::TransportEvent&)>;

    // `watch` sees every packet the middle passes on, the handshake's too.
    explicit NetSession(const Build& build, Watch watch = {})
        : onPacket(std::move(watch)), host_(Config("host")), guest_(Config("guest")) {
        for (engine::Engine* e : {&host_, &guest_}) {
            silence_.push_back(e->AddLogSink([](engine::LogLevel, const std::string&) {}));
            build(*e, e->Service<net::NetworkManager>());
            e->LoadSceneNow("Arena");
        }
        hostNm().SetTransport(std::make_unique<net::MemoryTransport>(hub_, "room"));
        guestNm().SetTransport(std::make_unique<net::MemoryTransport>(hub_, "middle"));
        if (!hostNm().StartHost() || !toHost_.StartClient() || !toGuest_.StartServer()) return;
        for (int i = 0; i < 10 && !hostSide_; ++i) Step();
        if (!guestNm().StartClient()) return;
        for (int i = 0; i < 60 && !(guestNm().IsConnectedClient() && !guestNm().SpawnedObjects().empty()); ++i) Step();
        objects_ = guestNm().SpawnedObjects().size();
        ready_ = guestNm().IsConnectedClient() && objects_ > 0;
    }

    // Joined, with the objects the host spawned at the start still spawned on both peers.
    bool healthy() {
        return ready_ && hostNm().IsListening() && guestNm().IsConnectedClient() &&
               guestNm().SpawnedObjects().size() == objects_ && hostNm().SpawnedObjects().size() == objects_;
    }

    // A packet from the middle: to the host as its client, or to the client as its server.
    void Inject(bool toHost, net::Channel channel, std::span<const uint8_t> packet) {
        if (toHost) toHost_.Send(toHost_.ServerPeer(), channel, packet);
        else if (guestSide_) toGuest_.Send(guestSide_, channel, packet);
    }

    void Step() {
        host_.Step(1.0 / 60);
        guest_.Step(1.0 / 60);
        hub_->Advance(1.0 / 60);
        net::TransportEvent ev;
        while (toHost_.Poll(ev)) {
            if (ev.type == net::TransportEvent::Type::Connected) hostSide_ = true;
            if (ev.type != net::TransportEvent::Type::Data || !guestSide_) continue;
            Seen(false, ev);
            toGuest_.Send(guestSide_, ev.channel, ev.data);
        }
        while (toGuest_.Poll(ev)) {
            if (ev.type == net::TransportEvent::Type::Connected) guestSide_ = ev.peer;
            if (ev.type != net::TransportEvent::Type::Data) continue;
            Seen(true, ev);
            toHost_.Send(toHost_.ServerPeer(), ev.channel, ev.data);
        }
    }

    // Called with every packet the middle passes on (`toHost`: from the client to the host).
    Watch onPacket;

    engine::Engine& host() { return host_; }
    engine::Engine& guest() { return guest_; }
    net::NetworkManager& hostNm() { return host_.Service<net::NetworkManager>(); }
    net::NetworkManager& guestNm() { return guest_.Service<net::NetworkManager>(); }

private:
    void Seen(bool toHost, const net::TransportEvent& ev) {
        if (onPacket) onPacket(toHost, ev);
    }
    static engine::EngineConfig Config(const char* who) {
        engine::EngineConfig c;
        c.dataDir = std::filesystem::temp_directory_path() / (std::string("snowvault-fuzz-") + who);
        return c;
    }

    std::shared_ptr<net::MemoryNetwork> hub_ = std::make_shared<net::MemoryNetwork>(7);
    engine::Engine host_;
    engine::Engine guest_;
    net::MemoryTransport toHost_{hub_, "room"};
    net::MemoryTransport toGuest_{hub_, "middle"};
    bool hostSide_ = false;
    net::PeerId guestSide_ = 0;
    size_t objects_ = 0;
    bool ready_ = false;
    std::vector<engine::LogSinkHandle> silence_;  // last: removed before the engines go
};

// Writes the packets a session passes on as seed inputs, when SNOWVAULT_FUZZ_RECORD names a
// folder: `encode` turns one into the target's input format (empty: not a seed).
using SeedEncoder = std::function<std::vector<uint8_t>(bool toHost, const net::TransportEvent&)>;
inline NetSession::Watch SeedRecorder(SeedEncoder encode) {
    const char* dir = std::getenv("SNOWVAULT_FUZZ_RECORD");
    if (!dir) return {};
    return [dir, encode, n = 0](bool toHost, const net::TransportEvent& ev) mutable {
        std::vector<uint8_t> input = encode(toHost, ev);
        if (input.empty() || n >= 40) return;
        std::ofstream(std::filesystem::path(dir) / ("seed-" + std::to_string(n++)), std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    };
}

// The session for the next input: rebuilt when an input broke it, and now and then anyway so the
// state the inputs leave behind stays small.
// `joined` runs on each new session once the client has joined.
inline NetSession& SessionFor(std::unique_ptr<NetSession>& s, int& uses, const NetSession::Build& build,
                              const SeedEncoder& encode, const std::function<void(NetSession&)>& joined = {}) {
    if (!s || ++uses >= 500 || !s->healthy()) {
        bool first = !s;
        s.reset();
        s = std::make_unique<NetSession>(build, first ? SeedRecorder(encode) : NetSession::Watch{});
        uses = 0;
        if (joined) joined(*s);
        if (first && s->onPacket) {
            for (int i = 0; i < 120; ++i) s->Step();
            s->onPacket = nullptr;
        }
    }
    return *s;
}

}  // namespace fuzz
