// A headless scene for the hazards and the wind: a named scene (adventure or not), the main
// camera, a run controller that lends its bird stream, score, display and game over without
// waking (it would build a whole run), and the penguin controller's published instance.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "world/PlayerControl.h"

namespace hazard_test {

using engine::GameObject;
using engine::Vector3;

class HazardTest : public ::testing::Test {
protected:
    explicit HazardTest(const std::string& scene = "Endless") : scope_(eng) {
        logSink_ = eng.AddLogSink([this](engine::LogLevel level, const std::string& m) {
            logs.push_back(m);
            if (level != engine::LogLevel::Info) problems.push_back(m);
        });
        eng.RegisterScene(scene, [] {});
        eng.LoadSceneNow(scene);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->AddComponent<render::Camera>();
        camera->setOrthographicSize(5);

        GameObject* run = GameObject::Create("GameControl");
        run->SetActive(false);
        gc = run->AddComponent<GameControl>();
        GameControl::inst = gc;
        gc->windTxt = GameObject::Create("WindText")->AddComponent<ui::Text>();
        GameObject* arrow = GameObject::Create("Arah");
        ui::RectTransform::Of(arrow)->setAnchoredPosition({0, 42});
        gc->arah = arrow;

        GameObject* control = GameObject::Create("PlayerControl");
        control->SetActive(false);
        pc = control->AddComponent<PlayerControl>();
        PlayerControl::inst = pc;
    }

    // Whole frames of 0.02 s, real and scaled, up to `seconds` from now.
    void Seconds(double seconds) {
        int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) eng.Step(0.02);
    }
    // Steps until the scaled time reaches `t` seconds since the scene opened.
    void Until(double t) {
        while (engine::Time::timeAsDouble() + 1e-6 < t) eng.Step(0.02);
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }

    engine::Engine eng;
    engine::Engine::Scope scope_;
    std::vector<std::string> logs, problems;
    render::Camera* camera = nullptr;
    GameControl* gc = nullptr;
    PlayerControl* pc = nullptr;
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};

}  // namespace hazard_test
