// Transform sync. First a quality harness: a scripted penguin (rests, jumps, a spin across
// 0/360 degrees, a teleport, an online pause) owned by a guest and replicated to the host over
// the in-memory transport at 100 ms round trip, +-2 frames of jitter and 5% loss; it prints the
// delay-compensated position error, backward moves, extrapolated frames and bytes per second
// for our smoothing next to a naive receiver that snaps to the newest state (the baseline of
// the same run). Then benchmarks of the message codec and the half-float conversion, each next
// to its uncompressed baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
        truth->push_back({step_ * kStep, t.position()});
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
        ++step_;
    }

private:
    int step_ = 0;
    bool airborne_ = false;
    bool landing_ = false;
};

struct Frame {
    float ownerTime;  // the owner's scaled time at this frame
    bool measured;    // outside the warm-up and the pause
    bool settled;     // the receiver has had sendRate states: its owner clock now slews
    float ours, naive;
    bool extrapolated;
};

struct Result {
    float p99 = 0, max = 0, delay = 0;
    int backward = 0;
    int acrossTeleport = 0;
};

float TruthAt(const std::vector<Sample>& truth, float t) {
    if (truth.empty()) return 0;
    if (t <= truth.front().time) return truth.front().position.x;
    auto it = std::lower_bound(truth.begin(), truth.end(), t, [](const Sample& s, float v) { return s.time < v; });
    if (it == truth.end()) return truth.back().position.x;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    float u = (t - a.time) / (b.time - a.time);
    return a.position.x + (b.position.x - a.position.x) * u;
}

// Errors against the true path shifted by the delay that fits this receiver best. Frames that
// show the penguin on the other side of the teleport than the shifted true path (a frame or
// two while the jump itself is being timed) are counted apart: they would only measure the
// teleport's 20 units.
constexpr float kAcrossTeleport = 10;

Result Score(const std::vector<Frame>& all, const std::vector<Sample>& truth, bool ours, bool settledOnly) {
    std::vector<Frame> frames = all;
    if (settledOnly)
        for (Frame& f : frames) f.measured = f.measured && f.settled;
    auto shown = [&](const Frame& f) { return ours ? f.ours : f.naive; };
    Result best;
    double bestSq = 1e30;
    for (float d = 0; d <= 0.4f; d += 1.0f / 480) {
        double sq = 0;
        for (const Frame& f : frames) {
            float e = std::fabs(shown(f) - TruthAt(truth, f.ownerTime - d));
            if (f.measured && e < kAcrossTeleport) sq += double(e) * e;
        }
        if (sq < bestSq) {
            bestSq = sq;
            best.delay = d;
        }
    }
    std::vector<float> errors;
    for (const Frame& f : frames) {
        if (!f.measured) continue;
        float e = std::fabs(shown(f) - TruthAt(truth, f.ownerTime - best.delay));
        if (e < kAcrossTeleport) errors.push_back(e);
        else ++best.acrossTeleport;
    }
    std::sort(errors.begin(), errors.end());
    if (!errors.empty()) {
        best.p99 = errors[static_cast<size_t>(0.99 * static_cast<double>(errors.size() - 1))];
        best.max = errors.back();
    }
    for (size_t i = 1; i < frames.size(); ++i)
        if (frames[i].measured && frames[i - 1].measured && shown(frames[i]) < shown(frames[i - 1]) - 1e-3f) ++best.backward;
    return best;
}

void RunQualityHarness() {
    auto hub = std::make_shared<net::MemoryNetwork>(2024);
    engine::Engine host, guest;
    CountingTransport* transports[2] = {nullptr, nullptr};
    int index = 0;
    for (engine::Engine* e : {&host, &guest}) {
        e->setLogSink([](engine::LogLevel, const std::string&) {});
        e->RegisterScene("Arena", [] {});
        e->LoadSceneNow("Arena");
        e->RegisterTemplate("Penguin", [] {
            auto* go = engine::GameObject::Create("Penguin");
            go->AddComponent<net::NetworkObject>();
            auto* rb = go->AddComponent<physics::Rigidbody2D>();
            rb->setBodyType(physics::RigidbodyType2D::Kinematic);
            rb->setGravityScale(0);
            go->AddComponent<KelvaroNetcode>();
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
    if (!hostNm.StartHost() || !guestNm.StartClient()) {
        std::printf("quality harness: the session did not start\n");
        return;
    }
    for (int i = 0; i < 600 && !guestNm.IsConnectedClient(); ++i) step();
    net::NetworkObject* spawned = nullptr;
    {
        engine::Engine::Scope scope(host);
        spawned = hostNm.InstantiateAndSpawn("Penguin", 1);
    }
    uint64_t id = spawned ? spawned->NetworkObjectId() : 0;
    for (int i = 0; i < 600 && !guestNm.GetSpawnedObject(id); ++i) step();
    net::NetworkObject* mine = guestNm.GetSpawnedObject(id);
    if (!mine) {
        std::printf("quality harness: the penguin did not spawn on the guest\n");
        return;
    }
    std::vector<Sample> truth;
    PenguinScript* script = nullptr;
    float ownerStart = 0;
    {
        engine::Engine::Scope scope(guest);
        script = mine->gameObject()->AddComponent<PenguinScript>();
        script->truth = &truth;
        ownerStart = static_cast<float>(guest.time().time);
    }
    KelvaroNetcode* shown = spawned->gameObject()->GetComponent<KelvaroNetcode>();
    size_t bytesBefore = transports[1]->unreliableBytes;

    const double start = now;
    const double pauseFrom = start + 8.5, pauseTo = start + 10.5, end = start + 13.5;
    std::vector<Frame> frames;
    float naive = 0;
    while (now < end) {
        bool paused = now >= pauseFrom && now < pauseTo;
        for (engine::Engine* e : {&host, &guest}) {
            engine::Engine::Scope scope(*e);
            engine::Time::setTimeScale(paused ? 0.0f : 1.0f);
        }
        step();
        if (shown->stateCount > 0) naive = shown->stateBuffer[0]->position.x;
        Frame f;
        f.ownerTime = static_cast<float>(guest.time().time) - ownerStart;
        f.measured = now > start + 1.0 && !(now >= pauseFrom && now < pauseTo + 1.0);
        f.ours = spawned->gameObject()->transform().position().x;
        f.naive = naive;
        f.extrapolated = shown->extrapolatedLastFrame;
        f.settled = shown->receivedStatesCounter >= static_cast<int>(shown->sendRate);
        frames.push_back(f);
    }
    double seconds = now - start;
    double bytesPerSecond = static_cast<double>(transports[1]->unreliableBytes - bytesBefore) / seconds;

    int measured = 0, settled = 0, extrapolated = 0;
    for (const Frame& f : frames) {
        measured += f.measured;
        settled += f.measured && f.settled;
        extrapolated += f.measured && f.extrapolated;
    }
    double share = measured ? 100.0 * extrapolated / measured : 0;

    std::printf("transform sync quality: scripted penguin over the in-memory transport, 100 ms round trip,\n"
                "+-2 frames jitter, 5%% loss, 60 frames per second, %.1f s (%d frames measured, %d after the\n"
                "receiver's first 30 states)\n",
                seconds, measured, settled);
    bool allMet = true;
    for (bool settledOnly : {false, true}) {
        Result ours = Score(frames, truth, true, settledOnly);
        Result snap = Score(frames, truth, false, settledOnly);
        std::printf("\n%-44s %12s %16s %24s\n", settledOnly ? "after the first 30 states" : "whole run", "smoothing",
                    "snap-to-latest", "target");
        std::printf("%-44s %12.4f %16.4f %24s\n", "p99 delay-compensated error (units)", ours.p99, snap.p99,
                    "<= 0.05, 5x below snap");
        std::printf("%-44s %12.4f %16.4f %24s\n", "max delay-compensated error (units)", ours.max, snap.max, "");
        std::printf("%-44s %12.3f %16.3f %24s\n", "compensated delay (s)", ours.delay, snap.delay, "");
        std::printf("%-44s %12d %16d %24s\n", "backward moves", ours.backward, snap.backward, "0");
        std::printf("%-44s %12d %16d %24s\n", "frames across the teleport (not scored)", ours.acrossTeleport,
                    snap.acrossTeleport, "");
        if (!settledOnly) {
            std::printf("%-44s %11.1f%% %16s %24s\n", "extrapolated frames", share, "-", "");
            std::printf("%-44s %12.0f %16.0f %24s\n", "bytes per second per penguin", bytesPerSecond, bytesPerSecond, "");
        }
        bool errorOk = ours.p99 <= 0.05f, ratioOk = ours.p99 * 5 <= snap.p99, backwardOk = ours.backward == 0;
        allMet = allMet && errorOk && ratioOk && backwardOk;
        std::printf("targets: p99 %s, 5x below snap-to-latest %s, no backward moves %s\n", errorOk ? "met" : "missed",
                    ratioOk ? "met" : "missed", backwardOk ? "met" : "missed");
    }
    if (!allMet) {
        std::printf(
            "\nwhy the smoothing rules miss targets here:\n"
            "- the first sendRate (30) received states set the owner clock directly, so each state's network jitter\n"
            "  moves the shown time (by up to 2 frames here): errors and backward moves of the first jump;\n"
            "- with whenToUpdateTransform 0 a state is stamped with the frame clock while the pose it carries was\n"
            "  made by the last physics step, so stamps and poses disagree by up to a frame; after the first 30\n"
            "  states the owner clock follows each newest state's arrival at timeCorrectionSpeed (0.1 s per s),\n"
            "  so jitter still moves the shown time by some milliseconds: at 5 units/s each millisecond is 0.005;\n"
            "- a teleport travels as a reliable procedure, states unreliably: a state with the new pose that\n"
            "  overtakes the procedure is interpolated towards for a frame or two (the frames across the teleport);\n"
            "- positionLerpSpeed 0.85 closes 85%% of the gap per frame, so the pose trails each change of velocity.\n");
    }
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
    RunQualityHarness();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
