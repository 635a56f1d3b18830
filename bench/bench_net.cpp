// Networking library: procedure round trips and replicated-variable throughput between two
// engines over ENet on loopback, each next to the same work over the in-memory transport
// (the baseline measured in the same run: the library's own cost without sockets).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/net/enet_transport.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"

namespace {

// A round trip starts with Ping on the guest's copy, runs the server handler on the host's copy,
// and ends when the client handler stores the echoed number in the guest's pongs.
class Pinger : public net::NetworkBehaviour {
public:
    static constexpr uint32_t kPingServerRpc = 100;
    static constexpr uint32_t kPongClientRpc = 101;
    Pinger() {
        RegisterVariable(counter);
        OnServerRpc<int32_t>(kPingServerRpc, [this](const net::RpcParams& p, int32_t n) {
            net::ClientRpcParams to;
            // The reply goes only to the client that asked, so a trip costs one answer rather than
            // a broadcast.
            to.Send.TargetClientIds = std::vector<uint64_t>{p.Receive.SenderClientId};
            CallClientRpcTo(kPongClientRpc, to, n);
        });
        OnClientRpc<int32_t>(kPongClientRpc, [this](const net::RpcParams&, int32_t n) { pongs = n; });
    }
    bool Ping(int32_t n) { return CallServerRpc(kPingServerRpc, n); }
    net::NetworkVariable<int32_t> counter{0};
    // -1 means no reply yet; RoundTrips numbers its pings from 1, so it can't be mistaken for an
    // answer.
    int32_t pongs = -1;
};

struct Pair {
    engine::Engine host, guest;
    std::shared_ptr<net::MemoryNetwork> hub = std::make_shared<net::MemoryNetwork>();
    std::vector<Pinger*> hostBoxes, guestBoxes;
    bool ok = false;

    // Any early return leaves ok false, which the benchmarks check before they touch the box
    // lists.
    Pair(bool enet, int boxes) {
        for (engine::Engine* e : {&host, &guest}) {
            logSinks_.push_back(e->AddLogSink([](engine::LogLevel, const std::string&) {}));
            auto* list = e == &host ? &hostBoxes : &guestBoxes;
            // The list pointer is captured by value because it is local to this loop pass; each
            // engine's scene fills its own vector, with the same number of boxes on both sides.
            e->RegisterScene("Bench", [list, boxes] {
                for (int i = 0; i < boxes; ++i) {
                    engine::GameObject* go = engine::GameObject::Create("Box");
                    go->AddComponent<net::NetworkObject>();
                    list->push_back(go->AddComponent<Pinger>());
                }
            });
            e->LoadSceneNow("Bench");
        }
        auto& hm = host.Service<net::NetworkManager>();
        auto& gm = guest.Service<net::NetworkManager>();
        if (enet) {
            net::EnetTransportConfig c;
            // Port 0 lets the system pick a free port. The number is known only once the host has
            // started, so the host starts before the guest's transport is built, and raw keeps
            // access to the transport after its ownership has moved.
            c.port = 0;
            auto ht = std::make_unique<net::EnetTransport>(c);
            auto* raw = ht.get();
            hm.SetTransport(std::move(ht));
            if (!hm.StartHost()) return;
            c.port = raw->BoundPort();
            gm.SetTransport(std::make_unique<net::EnetTransport>(c));
        } else {
            hm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "bench"));
            gm.SetTransport(std::make_unique<net::MemoryTransport>(hub, "bench"));
            if (!hm.StartHost()) return;
        }
        if (!gm.StartClient()) return;
        // Frames run back to back without sleeping, so many can pass while a real socket connects.
        // The cap turns a failed connection into ok == false instead of an endless loop.
        for (int i = 0; i < 100000 && !gm.IsConnectedClient(); ++i) Frame();
        ok = gm.IsConnectedClient();
    }
    // Moves both engines and the in-memory network on by the same simulated 1/60 s, however little
    // real time has passed. With ENet the hub carries no traffic.
    void Frame() {
        host.Step(1.0 / 60);
        guest.Step(1.0 / 60);
        hub->Advance(1.0 / 60);
    }
    // Declared last, so the handles are destroyed before the engines whose logs they silence.
    std::vector<engine::LogSinkHandle> logSinks_;
};

void RoundTrips(benchmark::State& state, bool enet) {
    Pair pair(enet, 1);
    if (!pair.ok) {
        state.SkipWithError("the peers did not connect");
        return;
    }
    Pinger* guest = pair.guestBoxes[0];
    int32_t n = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        ++n;
        {
            engine::Engine::Scope scope(pair.guest);
            guest->Ping(n);
        }
        // Only one ping is under way at a time, and the loop waits for its exact number, so a trip
        // always spans at least one frame.
        while (guest->pongs != n) {
            pair.Frame();
            ++frames;
        }
    }
    // n equals the number of trips: 300 frames over 100 pings would report 3.
    state.counters["frames_per_trip"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(n));
    state.SetItemsProcessed(state.iterations());
}

void BM_ProcedureRoundTrip_Enet(benchmark::State& state) { RoundTrips(state, true); }
void BM_ProcedureRoundTrip_Memory(benchmark::State& state) { RoundTrips(state, false); }
BENCHMARK(BM_ProcedureRoundTrip_Enet);
BENCHMARK(BM_ProcedureRoundTrip_Memory);

// Every frame the host writes one variable on each of `boxes` objects; an iteration ends when
// the guest holds all the new values.
void VariableThroughput(benchmark::State& state, bool enet) {
    int boxes = static_cast<int>(state.range(0));
    Pair pair(enet, boxes);
    if (!pair.ok) {
        state.SkipWithError("the peers did not connect");
        return;
    }
    int32_t v = 0;
    for (auto _ : state) {
        // A new value each iteration makes every write a real change; the counters start at 0, so
        // the first wait is for 1.
        ++v;
        {
            engine::Engine::Scope scope(pair.host);
            for (Pinger* p : pair.hostBoxes) p->counter.SetValue(v);
        }
        for (;;) {
            pair.Frame();
            // Values may arrive in different frames, so the slowest box decides when the iteration
            // ends.
            bool all = true;
            for (Pinger* p : pair.guestBoxes) all = all && p->counter.Value() == v;
            if (all) break;
        }
    }
    state.SetItemsProcessed(state.iterations() * boxes);
}

void BM_VariableThroughput_Enet(benchmark::State& state) { VariableThroughput(state, true); }
void BM_VariableThroughput_Memory(benchmark::State& state) { VariableThroughput(state, false); }
BENCHMARK(BM_VariableThroughput_Enet)->Arg(1)->Arg(64);
BENCHMARK(BM_VariableThroughput_Memory)->Arg(1)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
