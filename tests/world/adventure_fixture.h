// Scaffolding for the adventure tests: a headless engine made current with log capture, the
// save record booted, and builders for floes, penguin stand-ins and the lift in a scene whose
// name marks it as an adventure level.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DATA.h"
#include "core/GameControl.h"
#include "core/PanelBlock.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "world/CameraFollowBalance.h"
#include "world/LiftPlatform.h"

namespace adventure_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class AdventureTest : public ::testing::Test {
protected:
    static constexpr double kDt = 0.02;

    AdventureTest() : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level == engine::LogLevel::Warning) warnings.push_back(m);
            if (level == engine::LogLevel::Error) errors.push_back(m);
        });
    }

    // Loads the scene `name` built by `build`, after the frame that published the save record.
    void Open(const std::string& name, std::function<void()> build) {
        eng.RegisterScene(name, std::move(build));
        eng.LoadSceneNow(name);
    }
    void BootData() {
        data = GameObject::Create("DATA")->AddComponent<DATA>();
        eng.Step(kDt);
        ASSERT_EQ(DATA::instance.get(), data);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Step(kDt);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
    bool Logged(const std::string& line) const { return std::find(logs.begin(), logs.end(), line) != logs.end(); }
    int Count(const std::vector<std::string>& in, const std::string& line) const {
        return static_cast<int>(std::count(in.begin(), in.end(), line));
    }
    std::string ActiveScene() const {
        engine::Scene* s = eng.activeScene();
        return s ? s->name() : "";
    }

    // A platform object tagged "platform" at `at`; with `head`, a child "Head" offset by `headOffset`.
    GameObject* Platform(const std::string& name, Vector3 at, bool head = true, Vector3 headOffset = {0, 0, 0}) {
        GameObject* root = GameObject::Create(name);
        root->setTag("platform");
        root->transform().setPosition(at);
        if (head) GameObject::Create("Head", &root->transform())->transform().setLocalPosition(headOffset);
        return root;
    }

    // A penguin stand-in: a dynamic box tagged "PlayerBody" standing with its soles at `feet`.
    GameObject* Penguin(const std::string& name, Vector2 feet) {
        GameObject* go = GameObject::Create(name);
        go->setTag("PlayerBody");
        go->transform().setPosition({feet.x, feet.y + 0.45f, 0});
        auto* rb = go->AddComponent<physics::Rigidbody2D>();
        rb->setFreezeRotation(true);
        rb->setMass(10);
        go->AddComponent<physics::BoxCollider2D>()->setSize({0.6f, 0.85f});
        return go;
    }

    // The lift scene: a camera that follows, a run owner with its finish panel, the input
    // blocker and a 3 m lift whose surface is at `surface`, rising `rise` m.
    void BuildLiftScene(Vector3 surface, float rise, const std::string& next, int unlock, bool lava) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<render::Camera>();
        cam->transform().setPosition({surface.x, surface.y + 3, -10});
        follow = cam->AddComponent<CameraFollowBalance>();

        // The run owner wakes only on an active object; kept inactive it never redirects to boot.
        GameObject* holder = GameObject::Create("GameControl");
        holder->SetActive(false);
        gc = holder->AddComponent<GameControl>();
        GameControl::inst = gc;
        finish = GameObject::Create("FinishLevel");
        finish->SetActive(false);
        gc->FinishLevel = finish;

        GameObject* blockObject = GameObject::Create("PanelBlock");
        blocker = blockObject->AddComponent<ui::Image>();
        block = blockObject->AddComponent<PanelBlock>();

        GameObject* root = GameObject::Create("Lift");
        root->setTag("platform");
        root->transform().setPosition(surface);
        root->AddComponent<physics::Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
        auto* trigger = root->AddComponent<physics::BoxCollider2D>();
        trigger->setIsTrigger(true);
        trigger->setSize({3, 0.6f});
        trigger->setOffset({0, 0.3f});
        lift = root->AddComponent<LiftPlatform>();
        GameObject* head = GameObject::Create("Head", &root->transform());
        auto* top = head->AddComponent<physics::BoxCollider2D>();
        top->setSize({3, 1});
        top->setOffset({0, -0.5f});
        GameObject* target = GameObject::Create("Target", &root->transform());
        target->transform().setLocalPosition({0, rise, 0});
        lift->targetPos = target;
        lift->NextScene = next;
        lift->NextLevelUnlock = unlock;
        lift->isLavaAdvanture = lava;
    }

    // The save file's JSON text.
    std::string SavedText() const {
        std::ifstream f(data->FilePath());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    engine::Engine eng;
    engine::Engine::Scope scope_;
    std::vector<std::string> logs, warnings, errors;
    DATA* data = nullptr;
    GameControl* gc = nullptr;
    GameObject* finish = nullptr;
    ui::Image* blocker = nullptr;
    PanelBlock* block = nullptr;
    LiftPlatform* lift = nullptr;
    CameraFollowBalance* follow = nullptr;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace adventure_test
