// Transform sync. First a quality harness: a scripted penguin (rests, jumps, a spin across
// 0/360 degrees, a teleport, an online pause) owned by a guest and replicated to the host over
// the in-memory transport at 100 ms round trip, +-2 frames of jitter and 5% loss, over five
// network seeds; it prints the delay-compensated error on x and y (after the receiver's owner
// clock has warmed up on its first states, and over the whole run), backward moves, frames shown
// between the two sides of the teleport and bytes per second, for the component's default
// smoothing and for the networked penguin's, next to a naive receiver that snaps to the newest
// state (the baseline of the same run), and a last line against the goals. Then benchmarks of the message codec and the half-float conversion, each next
// to its uncompressed baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "coop/penguin_template.h"
#include "netsync/HalfHelper.h"
#include "netsync/KelvaroNetcode.h"
#include "netsync/SyncMessage.h"
#include "platform/net/memory_transport.h"
#include "platform/net/net.h"
#include "platform/physics/physics.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;

// ---------------------------------------------------------------- the harness

// The in-memory transport, counting the bytes of unreliable packets it is asked to send.
class CountingTransport : public net::Transport {
public:
    CountingTransport(std::shared_ptr<net::MemoryNetwork> hub, std::string address) : inner_(std::move(hub), std::move(address)) {}
    bool StartServer() override { return inner_.StartServer(); }
    bool StartClient() override { return inner_.StartClient(); }
    bool Send(net::PeerId peer, net::Channel channel, std::span<const uint8_t> packet) override {
        if (channel == net::Channel::Unreliable) unreliableBytes += packet.size();
        return inner_.Send(peer, channel, packet);
    }
    void Flush() override { inner_.Flush(); }
    bool Poll(net::TransportEvent& out) override { return inner_.Poll(out); }
    void DisconnectPeer(net::PeerId peer) override { inner_.DisconnectPeer(peer); }
    void Shutdown() override { inner_.Shutdown(); }
    net::PeerId ServerPeer() const override { return inner_.ServerPeer(); }
    void SetConditions(const net::LinkConditions& c) { inner_.SetConditions(c); }
    size_t unreliableBytes = 0;

private:
    net::MemoryTransport inner_;
};

struct Sample {
    float time;  // owner scaled seconds
    engine::Vector3 position;
};

struct Jump {
    int step;  // physics step that throws the penguin
    engine::Vector2 velocity;
    float spin;  // degrees per second while airborne
};

// Drives the owner's kinematic penguin from its physics steps and records the true path.
class PenguinScript : public engine::Component {
public:
    std::vector<Jump> jumps{{50, {4, 7}, 0}, {175, {5, 8}, 420}, {350, {3, 6}, 0}, {450, {4, 7}, -300}};
    int teleportStep = 300;
    std::vector<Sample>* truth = nullptr;
    float teleportTime = -1;

    void FixedUpdate() override {
        auto* rb = gameObject()->GetComponent<physics::Rigidbody2D>();
        engine::Transform& t = transform();
        if (airborne_) {
            engine::Vector2 v = rb->velocity();
            v.y -= kGravity * kStep;
            float y = t.position().y;
            if (y + v.y * kStep <= 0) {  // lands exactly on y = 0 at the end of this step
                v.y = -y / kStep;
                airborne_ = false;
                landing_ = true;
            }
            rb->setVelocity(v);
        } else if (landing_) {
            rb->setVelocity({0, 0});
            rb->setAngularVelocity(0);
            landing_ = false;
        }
        for (const Jump& j : jumps) {
            if (j.step != step_) continue;
            rb->setVelocity(j.velocity);
            rb->setAngularVelocity(j.spin);
            airborne_ = true;
        }
        if (step_ == teleportStep) {
            t.setPosition(t.position() + engine::Vector3{20, 0, 0});
            gameObject()->GetComponent<KelvaroNetcode>()->teleportOwnedObjectFromOwner();
            teleportTime = step_ * kStep;
        }
        // The pose this step's physics moves from, the teleport of this step included: the
        // teleport's own time is the time of this step.
        truth->push_back({step_ * kStep, t.position()});
        ++step_;
    }

private:
    int step_ = 0;
    bool airborne_ = false;
    bool landing_ = false;
};

struct Frame {
    float ownerTime;  // the owner's scaled time at this frame
    bool watched;     // the receiver has a state and the pause is over by a second
    bool measured;    // watched, and the receiver's owner clock is past its warm-up
    engine::Vector3 ours, naive;
};

// One run of the scripted penguin: what each receiver showed, the true path and the traffic.
struct Run {
    std::vector<Frame> frames;
    std::vector<Sample> truth;
    float teleportTime = -1;  // owner time of the teleport (truth clock)
    double bytesPerSecond = 0;
    bool ok = false;
};

struct Result {
    float p99 = 0, max = 0, delay = 0;
    float coldP99 = 0;  // over the watched frames, the clock's warm-up included
    int backward = 0;
    int inBetween = 0;  // frames around the teleport showing neither the old pose nor the target
    std::vector<float> errors, coldErrors;
};

// The true pose at owner time t; a teleport is a step, not a slide between two samples.
engine::Vector3 TruthAt(const std::vector<Sample>& truth, float t) {
    if (truth.empty()) return {};
    if (t <= truth.front().time) return truth.front().position;
    auto it = std::lower_bound(truth.begin(), truth.end(), t, [](const Sample& s, float v) { return s.time < v; });
    if (it == truth.end()) return truth.back().position;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    if ((b.position - a.position).magnitude() > 5) return t < b.time ? a.position : b.position;
    float u = (t - a.time) / (b.time - a.time);
    return a.position + (b.position - a.position) * u;
}

float P99(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(0.99 * static_cast<double>(v.size() - 1))];
}

float ErrorXY(const engine::Vector3& shown, const engine::Vector3& truth) {
    float dx = shown.x - truth.x, dy = shown.y - truth.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Errors on x and y against the true path shifted by the delay that fits this receiver best;
// every measured frame counts, the teleport's too. Backward moves and in-between frames count
// over every watched frame.
Result Score(const Run& run, bool ours) {
    auto shown = [&](const Frame& f) { return ours ? f.ours : f.naive; };
    Result best;
    double bestSq = 1e30;
    for (float d = 0; d <= 0.4f; d += 1.0f / 480) {
        double sq = 0;
        for (const Frame& f : run.frames) {
            if (!f.measured) continue;
            // Capped, so that the one frame where a jump is shown a frame early or late (20 units
            // off) does not pull the fit off the rest of the run.
            float e = std::min(1.0f, ErrorXY(shown(f), TruthAt(run.truth, f.ownerTime - d)));
            sq += double(e) * e;
        }
        if (sq < bestSq) {
            bestSq = sq;
            best.delay = d;
        }
    }
    for (const Frame& f : run.frames) {
        if (!f.watched) continue;
        float e = ErrorXY(shown(f), TruthAt(run.truth, f.ownerTime - best.delay));
        best.coldErrors.push_back(e);
        if (f.measured) best.errors.push_back(e);
    }
    best.p99 = P99(best.errors);
    best.coldP99 = P99(best.coldErrors);
    if (!best.errors.empty()) best.max = *std::max_element(best.errors.begin(), best.errors.end());
    for (size_t i = 1; i < run.frames.size(); ++i) {
        const Frame &a = run.frames[i - 1], &b = run.frames[i];
        if (a.watched && b.watched && shown(b).x < shown(a).x - 1e-3f) ++best.backward;
    }
    if (run.teleportTime >= 0) {
        engine::Vector3 from = TruthAt(run.truth, run.teleportTime - 0.001f);
        engine::Vector3 to = TruthAt(run.truth, run.teleportTime + 0.021f);
        for (const Frame& f : run.frames) {
            if (!f.watched || std::fabs(f.ownerTime - best.delay - run.teleportTime) > 0.5f) continue;
            engine::Vector3 p = shown(f);
            if (ErrorXY(p, from) > 1 && ErrorXY(p, to) > 1) ++best.inBetween;
        }
    }
    return best;
}

Run RunOnce(uint32_t seed, bool penguinSmoothing) {
    Run run;
    auto hub = std::make_shared<net::MemoryNetwork>(seed);
    engine::Engine host, guest;
    CountingTransport* transports[2] = {nullptr, nullptr};
    int index = 0;
    std::vector<engine::LogSinkHandle> sinks;
    for (engine::Engine* e : {&host, &guest}) {
        sinks.push_back(e->AddLogSink([](engine::LogLevel, const std::string&) {}));
        e->RegisterScene("Arena", [] {});
        e->LoadSceneNow("Arena");
        e->RegisterTemplate("Penguin", [penguinSmoothing] {
            auto* go = engine::GameObject::Create("Penguin");
            go->AddComponent<net::NetworkObject>();
            auto* rb = go->AddComponent<physics::Rigidbody2D>();
            // Kinematic, so the script alone moves it, but falling under the world's gravity (as
            // the game's penguin does), which is what a receiver extrapolates with.
            rb->setBodyType(physics::RigidbodyType2D::Kinematic);
            rb->setGravityScale(1);
            auto* k = go->AddComponent<KelvaroNetcode>();
            if (penguinSmoothing) ApplyPenguinSmoothing(*k);
            return go;
        });
        auto& nm = e->Service<net::NetworkManager>();
        nm.AddNetworkTemplate("Penguin");
        auto t = std::make_unique<CountingTransport>(hub, "room");
        // 50 ms each way on average, +-2 frames, 5% of unreliable packets lost.
        t->SetConditions({0.05 - 2 * kFrame, 4 * kFrame, 0.05, 0, 0});
        transports[index++] = t.get();
        nm.SetTransport(std::move(t));
    }
    auto& hostNm = host.Service<net::NetworkManager>();
    auto& guestNm = guest.Service<net::NetworkManager>();
    double now = 0;
    auto step = [&] {
        host.Step(kFrame);
        guest.Step(kFrame);
        hub->Advance(kFrame);
        now += kFrame;
    };
    if (!hostNm.StartHost() || !guestNm.StartClient()) return run;
    for (int i = 0; i < 600 && !guestNm.IsConnectedClient(); ++i) step();
    net::NetworkObject* spawned = nullptr;
    {
        engine::Engine::Scope scope(host);
        spawned = hostNm.InstantiateAndSpawn("Penguin", 1);
    }
    uint64_t id = spawned ? spawned->NetworkObjectId() : 0;
    for (int i = 0; i < 600 && !guestNm.GetSpawnedObject(id); ++i) step();
    net::NetworkObject* mine = guestNm.GetSpawnedObject(id);
    if (!mine) return run;
    PenguinScript* script = nullptr;
    float ownerStart = 0;
    {
        engine::Engine::Scope scope(guest);
        script = mine->gameObject()->AddComponent<PenguinScript>();
        script->truth = &run.truth;
        ownerStart = static_cast<float>(guest.time().time);
    }
    KelvaroNetcode* shown = spawned->gameObject()->GetComponent<KelvaroNetcode>();
    size_t bytesBefore = transports[1]->unreliableBytes;

    const double start = now;
    const double pauseFrom = start + 8.5, pauseTo = start + 10.5, end = start + 13.5;
    engine::Vector3 naive;
    while (now < end) {
        bool paused = now >= pauseFrom && now < pauseTo;
        for (engine::Engine* e : {&host, &guest}) {
            engine::Engine::Scope scope(*e);
            engine::Time::setTimeScale(paused ? 0.0f : 1.0f);
        }
        step();
        if (shown->stateCount > 0) naive = shown->stateBuffer[0]->position;
        Frame f;
        f.ownerTime = static_cast<float>(guest.time().time) - ownerStart;
        // The owner clock's warm-up is the receiver's first sendRate states (its clock is set from
        // each less-delayed one while they come in); a penguin at rest sends none, so the warm-up
        // is counted in states, not seconds.
        f.watched = shown->stateCount > 0 && !(now >= pauseFrom && now < pauseTo + 1.0);
        f.measured = f.watched && shown->receivedStatesCounter >= shown->sendRate;
        f.ours = spawned->gameObject()->transform().position();
        f.naive = naive;
        run.frames.push_back(f);
    }
    run.teleportTime = script->teleportTime;
    run.bytesPerSecond = static_cast<double>(transports[1]->unreliableBytes - bytesBefore) / (now - start);
    run.ok = true;
    return run;
}

// Runs the scripted penguin over five network seeds with the given smoothing and prints per seed
// and overall; true when every goal is met.
bool RunQualityHarness(bool penguinSmoothing) {
    const uint32_t seeds[] = {2024, 2025, 2026, 2027, 2028};
    std::printf("\n%s\n", penguinSmoothing ? "the networked penguin's smoothing (least-delayed owner clock, physics-step "
                                             "stamps, jumps at their own time, paths along the states' velocities)"
                                           : "the component's default smoothing (newest-state owner clock, frame-clock "
                                             "stamps)");
    std::printf("%-6s %10s %10s %8s %10s %10s %10s %11s %9s\n", "seed", "p99", "snap p99", "ratio", "max", "cold p99",
                "backward", "in-between", "bytes/s");
    std::vector<float> ours, snap, cold;
    int backward = 0, inBetween = 0;
    double bytes = 0;
    int runs = 0;
    for (uint32_t seed : seeds) {
        Run run = RunOnce(seed, penguinSmoothing);
        if (!run.ok) {
            std::printf("%-6u the session did not start or the penguin did not spawn\n", seed);
            return false;
        }
        Result o = Score(run, true), n = Score(run, false);
        std::printf("%-6u %10.4f %10.4f %7.1fx %10.3f %10.4f %10d %11d %9.0f\n", seed, o.p99, n.p99,
                    o.p99 > 0 ? n.p99 / o.p99 : 0.0f, o.max, o.coldP99, o.backward, o.inBetween, run.bytesPerSecond);
        ours.insert(ours.end(), o.errors.begin(), o.errors.end());
        cold.insert(cold.end(), o.coldErrors.begin(), o.coldErrors.end());
        snap.insert(snap.end(), n.errors.begin(), n.errors.end());
        backward += o.backward;
        inBetween += o.inBetween;
        bytes += run.bytesPerSecond;
        ++runs;
    }
    float p99 = P99(ours), snapP99 = P99(snap);
    float ratio = p99 > 0 ? snapP99 / p99 : 0;
    std::printf("%-6s %10.4f %10.4f %7.1fx %10s %10.4f %10d %11d %9.0f\n", "all", p99, snapP99, ratio, "-", P99(cold),
                backward, inBetween, bytes / runs);
    bool met = p99 <= 0.05f && backward == 0 && ratio >= 5 && inBetween == 0;
    std::printf("goals (p99 <= 0.05 on x and y over all seeds, 0 backward moves, >= 5x below snap-to-latest, 0 "
                "in-between teleport frames): p99 %.4f %s, backward %d %s, %.1fx %s, in-between %d %s: %s\n",
                p99, p99 <= 0.05f ? "met" : "missed", backward, backward == 0 ? "met" : "missed", ratio,
                ratio >= 5 ? "met" : "missed", inBetween, inBetween == 0 ? "met" : "missed",
                met ? "ALL MET" : "NOT MET");
    return met;
}

// ---------------------------------------------------------------- codec benchmarks

netsync::SyncBody PenguinBody() {
    netsync::SyncBody b;
    b.header = {StateNetcode::positionMask | StateNetcode::rotationMask | StateNetcode::velocityMask |
                    StateNetcode::angularVelocityMask,
                12, 0, 123.456f};
    b.fields.position = {12.5f, 3.25f, 0};
    b.fields.rotationEuler = {0, 0, 271.5f};
    b.fields.velocity = {4.0f, -2.5f, 0};
    b.fields.angularVelocity = {0, 0, 380};
    b.fields.localTimeResetIndicator = 2;
    return b;
}

netsync::SyncWireFormat PenguinFormat(bool compressed) {
    KelvaroSettings s;
    s.syncVelocity = SyncMode::XY;
    s.syncAngularVelocity = SyncMode::Z;
    s.isPositionCompressed = s.isRotationCompressed = s.isVelocityCompressed = s.isAngularVelocityCompressed = compressed;
    return netsync::SyncWireFormat::ForWriter(s, false);
}

void BM_WriteSyncBody(benchmark::State& state) {
    netsync::SyncBody body = PenguinBody();
    netsync::SyncWireFormat format = PenguinFormat(state.range(0) != 0);
    for (auto _ : state) {
        net::Writer w(netsync::kSyncWriterBytes);
        netsync::WriteSyncBody(w, body, format);
        benchmark::DoNotOptimize(w.data());
    }
    state.SetLabel(state.range(0) ? "compressed" : "floats (baseline)");
}
BENCHMARK(BM_WriteSyncBody)->Arg(0)->Arg(1);

void BM_DecodeSyncBody(benchmark::State& state) {
    netsync::SyncWireFormat format = PenguinFormat(state.range(0) != 0);
    net::Writer w(netsync::kSyncWriterBytes);
    netsync::WriteSyncBody(w, PenguinBody(), format);
    std::vector<uint8_t> bytes(w.data(), w.data() + w.size());
    for (auto _ : state) {
        auto body = netsync::DecodeSyncBody(bytes, format);
        benchmark::DoNotOptimize(body);
    }
    state.SetLabel(state.range(0) ? "compressed" : "floats (baseline)");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeSyncBody)->Arg(0)->Arg(1);

void BM_HalfCompress(benchmark::State& state) {
    std::vector<float> values(1024);
    for (size_t i = 0; i < values.size(); ++i) values[i] = (static_cast<float>(i) - 512.0f) * 0.37f;
    for (auto _ : state) {
        uint32_t sum = 0;
        for (float v : values) sum += HalfHelper::Compress(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_HalfCompress);

void BM_HalfDecompress(benchmark::State& state) {
    for (auto _ : state) {
        float sum = 0;
        for (uint32_t h = 0; h < 0x7C00; h += 31) sum += HalfHelper::Decompress(static_cast<uint16_t>(h));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (0x7C00 / 31 + 1)));
}
BENCHMARK(BM_HalfDecompress);

}  // namespace

int main(int argc, char** argv) {
    std::printf("transform sync quality: a scripted penguin (rests, jumps, spins, a 20-unit teleport, a 2 s pause)\n"
                "owned by a guest and shown on the host over the in-memory transport at 100 ms round trip, +-2\n"
                "frames of jitter and 5%% loss, 60 frames per second; errors on x and y against the true path\n"
                "shifted by each receiver's best delay, next to a receiver that snaps to the newest state\n");
    RunQualityHarness(false);
    RunQualityHarness(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
