// A headless engine with its mixer, a log capture and helpers to make clips and sources.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

struct AudioFixture : ::testing::Test {
    engine::Engine eng;
    engine::Engine::Scope scope{eng};
    std::vector<std::string> logs;
    audio::Mixer& mixer = eng.Service<audio::Mixer>();

    void SetUp() override {
        logSink_ = eng.AddLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }

    // A clip of `seconds` of a constant signal.
    static std::shared_ptr<audio::AudioClip> Clip(const std::string& name, double seconds) {
        return std::make_shared<audio::AudioClip>(
            name,
            std::vector<float>(static_cast<size_t>(seconds * audio::kSampleRate + 0.5), 0.25f));
    }

    audio::AudioSource* Source(const std::string& name = "speaker") {
        return engine::GameObject::Create(name)->AddComponent<audio::AudioSource>();
    }

    // Steps frames of dt until pred() is false; answers the real seconds stepped (cap 10 s).
    template <class P>
    double SecondsWhile(P pred, double dt = 0.01) {
        double t = 0;
        while (pred() && t < 10) {
            eng.Step(dt);
            t += dt;
        }
        return t;
    }

    bool Logged(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};
