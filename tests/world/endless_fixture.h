// Scaffolding for the endless-run world tests: a headless engine made current, log capture,
// a run controller that plays, floes built like the game's templates, and stand-in penguins.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/SceneSetting.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "world/Platform.h"

namespace endless_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class EndlessTest : public ::testing::Test {
protected:
    EndlessTest() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
        eng.RegisterScene("Endless", [] {});
        eng.LoadSceneNow("Endless");
    }

    // Steps `seconds` of 0.02 s frames (one physics step each).
    void Seconds(double seconds) {
        int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) eng.Step(0.02);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Step(0.02);
    }
    bool Logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }

    // The boot marker a run controller wants, and a controller whose run plays.
    GameControl* RunController() {
        GameObject* s = GameObject::Create("SceneSetting");
        s->AddComponent<SceneSetting>()->setEnabled(false);
        GameControl::replaying = true;
        return GameObject::Create("GameControl")->AddComponent<GameControl>();
    }

    GameMode* Mode(GameMode::PlayerType type) {
        auto* m = GameObject::Create("GameMode")->AddComponent<GameMode>();
        m->playerType = type;
        return m;
    }

    render::Camera* Camera(Vector3 at = {0, 0, -10}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->setTag("MainCamera");
        go->transform().setPosition(at);
        return go->AddComponent<render::Camera>();
    }

    // A floe like the game's: tagged root with a kinematic body, a scoring trigger and the
    // Platform; child 0 "Head", the 3 m standing surface whose top is at the root's y.
    Platform* Floe(Vector3 at, float moveRange = 0,
                   Platform::PlatfromType type = Platform::PlatfromType::normalPlatform) {
        Platform* platform = nullptr;
        eng.BuildBatch([&]() -> GameObject* {
            GameObject* root = GameObject::Create("Floe");
            root->setTag("platform");
            root->transform().setPosition(at);
            root->AddComponent<physics::Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
            auto* trigger = root->AddComponent<physics::BoxCollider2D>();
            trigger->setIsTrigger(true);
            trigger->setSize({3, 0.8f});
            trigger->setOffset({0, 0.2f});
            platform = root->AddComponent<Platform>();
            platform->moveRange = moveRange;
            platform->platfromType = type;
            GameObject* head = GameObject::Create("Head", &root->transform());
            auto* surface = head->AddComponent<physics::BoxCollider2D>();
            surface->setSize({3, 0.3f});
            surface->setOffset({0, -0.15f});
            return root;
        });
        return platform;
    }

    // A penguin stand-in: a dynamic box tagged "PlayerBody".
    physics::Rigidbody2D* Penguin(const std::string& name, Vector2 at, Vector2 size = {0.6f, 0.85f}) {
        GameObject* go = GameObject::Create(name);
        go->setTag("PlayerBody");
        go->transform().setPosition({at.x, at.y, 0});
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setFreezeRotation(true);
        go->AddComponent<physics::BoxCollider2D>()->setSize(size);
        return rb;
    }

    engine::Engine eng;
    engine::Engine::Scope scope_;
    std::vector<std::string> logs, warnings, errors;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace endless_test
