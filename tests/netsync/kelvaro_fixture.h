// A headless engine with one synced object that is not on the network: the component smooths
// (nobody controls the object here), and tests feed states into its buffer and run passes with
// a chosen frame time. No physics step runs, so a body only holds what is written to it.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "netsync/KelvaroNetcode.h"
#include "platform/engine/engine.h"
#include "platform/net/network_object.h"
#include "platform/physics/physics.h"

namespace kelvaro_test {

using engine::Quaternion;
using engine::Vector3;
using StatePtr = std::shared_ptr<StateNetcode>;

enum class Body { None, Body2D, Body3D };

class KelvaroTest : public ::testing::Test {
protected:
    KelvaroTest() : scope_(engine_) {
        logSink_ = engine_.AddLogSink([this](engine::LogLevel level, const std::string& m) { logs_.emplace_back(level, m); });
    }

    // Builds the object; `configure` runs on the component's settings before it wakes.
    KelvaroNetcode* Make(const std::function<void(KelvaroNetcode&)>& configure = {}, Body body = Body::None) {
        engine_.BuildBatch([&] {
            go_ = engine::GameObject::Create("Penguin");
            go_->AddComponent<net::NetworkObject>();
            if (body == Body::Body2D) {
                rb2D_ = go_->AddComponent<physics::Rigidbody2D>();
                rb2D_->setGravityScale(0);
            } else if (body == Body::Body3D) {
                rb3D_ = go_->AddComponent<physics::Rigidbody>();
            }
            k_ = go_->AddComponent<KelvaroNetcode>();
            if (configure) configure(*k_);
            return go_;
        });
        return k_;
    }

    // One clock and smoothing pass of `dt` seconds.
    void Pass(float dt) {
        engine_.time().deltaTime = dt;
        k_->KelvaroUpdate();
    }

    // A state of this component at an owner time.
    StatePtr State(float ownerTime, Vector3 position, float zDegrees = 0, Vector3 velocity = {}) {
        auto s = std::make_shared<StateNetcode>();
        s->kelvaro = k_;
        s->ownerTimestamp = ownerTime;
        s->position = position;
        s->rotation = Quaternion::Euler(0, 0, zDegrees);
        s->scale = {1, 1, 1};
        s->velocity = velocity;
        return s;
    }

    // Receives a state now, as the message reader would (stamped and counted).
    StatePtr Receive(const StatePtr& s) {
        s->receivedTimestamp = k_->localTime;
        if (k_->receivedStatesCounter < k_->sendRate) ++k_->receivedStatesCounter;
        k_->addState(s);
        return s;
    }

    // Owner times in the buffer, newest first.
    std::vector<float> BufferTimes() const {
        std::vector<float> out;
        for (int i = 0; i < k_->stateCount; ++i) out.push_back(k_->stateBuffer[i]->ownerTimestamp);
        return out;
    }

    Vector3 Position() const { return go_->transform().position(); }
    float ZDegrees() const { return go_->transform().rotation().eulerAngles().z; }

    int Count(engine::LogLevel level, const std::string& part = "") const {
        int n = 0;
        for (auto& [l, m] : logs_) n += l == level && m.find(part) != std::string::npos;
        return n;
    }

    engine::Engine engine_;
    engine::Engine::Scope scope_;
    std::vector<std::pair<engine::LogLevel, std::string>> logs_;
    engine::GameObject* go_ = nullptr;
    KelvaroNetcode* k_ = nullptr;
    physics::Rigidbody2D* rb2D_ = nullptr;
    physics::Rigidbody* rb3D_ = nullptr;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace kelvaro_test
