// The receiver under a real link (latency, jitter, loss, reordering) with the smoothing the
// networked penguin uses: the least-delayed owner clock, physics-step stamps and jumps shown at
// their own time. A teleport overtaken by the state that carries its new pose is never glided
// across; the shown time never runs backwards; an owner clock that never resets keeps moving.
#include <algorithm>
#include <cmath>
#include <functional>
#include <deque>
#include <vector>

#include "net_fixture.h"

namespace kelvaro_net_test {
namespace {

void PenguinSmoothing(KelvaroNetcode& k) {
    k.ownerClockEstimate = OwnerClockEstimate::LeastDelayed;
    k.stampWithPhysicsStepTime = true;
    k.precisePoseTiming = true;
    k.interpolateAlongVelocities = true;
    k.interpolationBackTime = 0.1f + 1.0f / k.sendRate;
    k.snapPositionThreshold = 5;
}

// The in-memory transport whose reliable packets can be held back and let go later, so that a
// procedure arrives after the unreliable states sent behind it.
class HoldingTransport : public net::Transport {
public:
    HoldingTransport(std::shared_ptr<net::MemoryNetwork> hub, std::string address) : inner_(std::move(hub), std::move(address)) {}
    bool StartServer() override { return inner_.StartServer(); }
    bool StartClient() override { return inner_.StartClient(); }
    bool Send(net::PeerId peer, net::Channel channel, std::span<const uint8_t> packet) override {
        if (channel == net::Channel::Reliable && holdReliable) {
            held_.push_back({peer, std::vector<uint8_t>(packet.begin(), packet.end())});
            return true;
        }
        return inner_.Send(peer, channel, packet);
    }
    void Release() {
        holdReliable = false;
        for (auto& [peer, bytes] : held_) inner_.Send(peer, net::Channel::Reliable, bytes);
        held_.clear();
    }
    void Flush() override { inner_.Flush(); }
    bool Poll(net::TransportEvent& out) override { return inner_.Poll(out); }
    void DisconnectPeer(net::PeerId peer) override { inner_.DisconnectPeer(peer); }
    void Shutdown() override { inner_.Shutdown(); }
    net::PeerId ServerPeer() const override { return inner_.ServerPeer(); }
    void SetConditions(const net::LinkConditions& c) { inner_.SetConditions(c); }
    bool holdReliable = false;

private:
    net::MemoryTransport inner_;
    std::deque<std::pair<net::PeerId, std::vector<uint8_t>>> held_;
};

// Moves the owner's kinematic body at a constant speed and teleports it once, in a physics step;
// from turnStep on it moves at turnedVelocity instead. Each step's pose and the owner time it
// carries go into `path`.
class Mover : public engine::Component {
public:
    engine::Vector2 velocity{3, 0};
    int teleportStep = -1;
    float jump = 20;
    engine::Vector3 from, to;
    float stamp = -1;  // the owner time the teleport carries
    std::function<void()> onTeleport;
    int turnStep = -1;
    engine::Vector2 turnedVelocity;
    std::vector<std::pair<float, engine::Vector3>> path;
    void FixedUpdate() override {
        auto* k = gameObject()->GetComponent<KelvaroNetcode>();
        path.emplace_back(k->ownerStampNow(), transform().position());
        if (turnStep >= 0 && step_ >= turnStep) velocity = turnedVelocity;
        gameObject()->GetComponent<physics::Rigidbody2D>()->setVelocity(velocity);
        if (step_++ != teleportStep) return;
        engine::Transform& t = transform();
        from = t.position();
        to = from + engine::Vector3{jump, 0, 0};
        t.setPosition(to);
        k->teleportOwnedObjectFromOwner();
        stamp = k->ownerStampNow();
        if (onTeleport) onTeleport();
    }

private:
    int step_ = 0;
};

class Smoothing : public NetSyncTest {
protected:
    // A host that shows a penguin owned by a guest over a link with the given conditions.
    void Start(const net::LinkConditions& link, bool holding) {
        configure_ = PenguinSmoothing;
        AddPeer("host");
        SyncPeer& g = AddPeer("guest");
        if (holding) {
            auto t = std::make_unique<HoldingTransport>(hub_, "room");
            holder_ = t.get();
            g.nm.SetTransport(std::move(t));
        }
        host().transport->inner().SetConditions(link);
        if (holder_) holder_->SetConditions(link);
        else g.transport->inner().SetConditions(link);
        ASSERT_TRUE(Connect());
        id_ = Spawn(1);
        mover_ = g.In([&] { return g.nm.GetSpawnedObject(id_)->gameObject()->AddComponent<Mover>(); });
    }
    // A fresh session on a steady 50 ms link for one case of a table; `tweak` runs on the
    // component of every peer.
    void Restart(bool holding, const std::function<void(KelvaroNetcode&)>& tweak = {}) {
        peers_.clear();
        hub_ = std::make_shared<net::MemoryNetwork>(11);
        holder_ = nullptr;
        Start({0.05, 0, 0, 0, 0}, holding);
        if (tweak)
            for (auto& p : peers_) p->In([&] { tweak(*p->Kelvaro(id_)); });
    }
    // The penguin's smoothing with or without following the states' velocities, not eased: the
    // pose the smoothing chose is the one shown.
    static std::function<void(KelvaroNetcode&)> AlongVelocities(bool on) {
        return [on](KelvaroNetcode& k) {
            k.interpolateAlongVelocities = on;
            k.positionLerpSpeed = 1;
        };
    }
    SyncPeer& guest() { return peer(1); }
    KelvaroNetcode* shown() { return host().Kelvaro(id_); }

    uint64_t id_ = 0;
    Mover* mover_ = nullptr;
    HoldingTransport* holder_ = nullptr;
};

TEST_F(Smoothing, ATeleportIsNeverGlidedAcrossWhicheverOfStateAndProcedureArrivesFirst) {
    struct Case {
        const char* what;
        double holdFor;  // seconds the teleport procedure is held back after it is sent (0: not held)
    };
    const Case cases[] = {
        {"the procedure first", 0},
        {"a state first, the procedure before the jump is shown", 0.06},
        {"a state first, the procedure after the jump is shown", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(true);
        mover_->teleportStep = 120;
        double releaseAt = -1;
        mover_->onTeleport = [&] {
            if (c.holdFor > 0) {
                holder_->holdReliable = true;
                releaseAt = hub_->Now() + c.holdFor;
            }
        };
        std::vector<float> xs;
        float jumpShownAt = -1;
        for (int frame = 0; frame < 300; ++frame) {
            Step();
            if (releaseAt >= 0 && hub_->Now() >= releaseAt) {
                holder_->Release();
                releaseAt = -1;
            }
            float x = host().Position(id_).x;
            if (!xs.empty() && jumpShownAt < 0 && x > xs.back() + 5) jumpShownAt = shown()->approximateNetworkTimeOnOwner() - shown()->interpolationBackTime;
            xs.push_back(x);
        }
        ASSERT_NE(mover_->to.x, 0);
        int between = 0;
        for (float x : xs)
            if (x > mover_->from.x + 0.5f && x < mover_->to.x - 0.5f) ++between;
        EXPECT_EQ(between, 0) << "frames shown between " << mover_->from.x << " and " << mover_->to.x;
        ASSERT_GE(jumpShownAt, 0) << "the receiver never showed the jump";
        // Shown when the shown time reaches the jump: not before it, and within a send interval
        // (the state that carries the new pose) and a frame after it.
        EXPECT_GE(jumpShownAt, mover_->stamp - 1e-4f);
        EXPECT_LE(jumpShownAt, mover_->stamp + 1.0f / 30 + 1.0f / 60 + 1e-4f);
        EXPECT_GT(xs.back(), mover_->to.x) << "the receiver goes on after the jump";
    }
}

// Distance from p to the path the owner's poses trace (straight between physics steps).
float DistanceToPath(const std::vector<std::pair<float, engine::Vector3>>& path, engine::Vector3 p) {
    float best = 1e9f;
    for (size_t i = 1; i < path.size(); ++i) {
        engine::Vector3 a = path[i - 1].second, b = path[i].second;
        engine::Vector3 ab = b - a;
        float len2 = ab.sqrMagnitude();
        float f = len2 > 0 ? std::clamp(engine::Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, (p - (a + ab * f)).magnitude());
    }
    return best;
}

TEST_F(Smoothing, ATurnIsShownWhereItHappenedNotCutAcross) {
    // Right at 3 units/s, then down: a corner between two states. Straight interpolation cuts
    // across it by up to a quarter of the distance between the states; following the states'
    // velocities goes round it. The turn is tried at each of the two physics steps of a send
    // interval, so that one of them falls between two states.
    for (bool alongVelocities : {false, true}) {
        SCOPED_TRACE(alongVelocities);
        float worst = 0;
        for (int turnStep : {101, 102}) {
            Restart(false, AlongVelocities(alongVelocities));
            mover_->turnStep = turnStep;
            mover_->turnedVelocity = {0, -3};
            Step(60);
            for (int frame = 0; frame < 90; ++frame) {
                Step();
                worst = std::max(worst, DistanceToPath(mover_->path, host().Position(id_)));
            }
        }
        if (alongVelocities) EXPECT_LT(worst, 0.005f);
        else EXPECT_GT(worst, 0.02f) << "straight interpolation should cut the corner here";
    }
}

TEST_F(Smoothing, TheShownTimeAndPoseNeverRunBackwardsUnderJitterLossAndReordering) {
    // 50 ms each way, up to 4 frames of jitter, 10% loss, 10% of states held behind later ones.
    Start({0.05, 4.0 / 60, 0.1, 0, 0.1}, false);
    float lastTime = -1, lastX = -1e9f;
    int backwardTime = 0, backwardX = 0;
    Step(30);
    for (int frame = 0; frame < 600; ++frame) {
        Step();
        KelvaroNetcode* k = shown();
        if (k->stateCount < 2) continue;
        float t = k->approximateNetworkTimeOnOwner();
        float x = host().Position(id_).x;
        if (t < lastTime) ++backwardTime;
        if (x < lastX - 1e-4f) ++backwardX;
        lastTime = t;
        lastX = x;
    }
    EXPECT_EQ(backwardTime, 0);
    EXPECT_EQ(backwardX, 0);
    // And it keeps up: the shown penguin trails the owner's by about the delay and the back time.
    float lag = (guest().Position(id_).x - host().Position(id_).x) / mover_->velocity.x;
    EXPECT_GT(lag, 0.1f);
    EXPECT_LT(lag, 0.3f);
}

TEST_F(Smoothing, StatesAreStampedWithThePhysicsStepOfTheirPose) {
    // At a constant speed the pose of a state tells its time: position = start + v x time. With
    // the frame clock (60 frames, 50 steps per second) stamps stray by up to a step.
    for (bool physicsStamps : {false, true}) {
        SCOPED_TRACE(physicsStamps);
        Restart(false, [physicsStamps](KelvaroNetcode& k) { k.stampWithPhysicsStepTime = physicsStamps; });
        Step(90);
        KelvaroNetcode* k = shown();
        ASSERT_GE(k->stateCount, 20);
        float worst = 0;
        const StateNetcode& ref = *k->stateBuffer[k->stateCount - 1];
        for (int i = 0; i < k->stateCount - 1; ++i) {
            const StateNetcode& s = *k->stateBuffer[i];
            float predicted = ref.position.x + mover_->velocity.x * (s.ownerTimestamp - ref.ownerTimestamp);
            worst = std::max(worst, std::fabs(s.position.x - predicted));
        }
        if (physicsStamps) EXPECT_LT(worst, 1e-3f);
        else EXPECT_GT(worst, 0.01f) << "the frame clock should stray from the physics here";
    }
}

TEST_F(Smoothing, AnOwnerClockThatNeverResetsKeepsMovingPastTheResetLimit) {
    configure_ = [](KelvaroNetcode& k) {
        PenguinSmoothing(k);
        k.automaticallyResetTime = false;
    };
    AddPeer("host");
    AddPeer("guest");
    ASSERT_TRUE(Connect());
    id_ = Spawn(1);
    mover_ = guest().In([&] { return guest().nm.GetSpawnedObject(id_)->gameObject()->AddComponent<Mover>(); });
    // An hour and eight minutes into the owner's session.
    guest().In([&] { guest().Kelvaro(id_)->localTime = KelvaroSettings::maxLocalTime - 2; });
    Step(360);
    KelvaroNetcode* k = shown();
    ASSERT_GT(k->stateCount, 0);
    EXPECT_GT(k->stateBuffer[0]->ownerTimestamp, KelvaroSettings::maxLocalTime + 2);
    float lag = guest().Position(id_).x - host().Position(id_).x;
    EXPECT_GT(lag, 0);
    EXPECT_LT(lag, 1.0f) << "the receiver froze";
    EXPECT_EQ(guest().Kelvaro(id_)->localTimeResetIndicator, 0);
}

}  // namespace
}  // namespace kelvaro_net_test
