// Shared test fixture: a headless engine stepped with a fixed frame time, its log captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/tweening.h"

namespace tween_test {

constexpr double kDt = 0.02;  // not exact in binary: sums drift a hair below whole lengths

struct TweenFixture : ::testing::Test {
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    std::vector<std::string> errors, warnings;

    TweenFixture() {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            if (level == engine::LogLevel::Error) errors.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
        });
    }
    tween::Tweens& service() { return eng.Service<tween::Tweens>(); }
    void Frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) eng.Step(dt);
    }
    int frame() { return static_cast<int>(eng.time().frameCount); }
    bool Logged(const std::vector<std::string>& lines, const std::string& fragment) const {
        for (const auto& l : lines)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

// A float that a tween drives, with a count of how often it was set.
struct Box {
    float v = 0;
    int sets = 0;
    tween::Tween To(engine::Object* target, float end, float duration) {
        return tween::To<float>(
            target, [this] { return v; },
            [this](float x) {
                v = x;
                ++sets;
            },
            end, duration);
    }
};

}  // namespace tween_test
