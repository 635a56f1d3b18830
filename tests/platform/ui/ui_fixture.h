// Shared set-up for UI tests: a headless engine with a renderer, one canvas and an event
// system; helpers to make elements, tap the screen and read frame pixels.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

struct UiFixture : ::testing::Test {
    engine::Engine engine{engine::EngineConfig{}};
    engine::Engine::Scope scope{engine};
    render::Renderer& renderer = engine.Service<render::Renderer>();
    input::Input& in = engine.Service<input::Input>();
    ui::Canvas* canvas = nullptr;
    std::vector<std::string> errors;

    UiFixture() {
        logSink_ = engine.AddLogSink([this](engine::LogLevel l, const std::string& m) {
            if (l != engine::LogLevel::Info) errors.push_back(m);
        });
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<render::Camera>()->setBackgroundColor(engine::Color::black());
        canvas = engine::GameObject::Create("Canvas")->AddComponent<ui::Canvas>();
        engine::GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    }

    // An element of `size` whose centre sits at `centre` from its parent's bottom-left corner
    // (on the screen when the parent is the canvas).
    engine::GameObject* Element(const char* name, engine::Vector2 centre, engine::Vector2 size,
                                engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent ? parent : &canvas->transform());
        auto* rt = ui::RectTransform::Of(go);
        rt->setAnchors({0, 0}, {0, 0});
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(centre);
        return go;
    }
    ui::Image* Box(const char* name, engine::Vector2 centre, engine::Vector2 size, engine::Color c,
                   engine::Transform* parent = nullptr) {
        auto* img = Element(name, centre, size, parent)->AddComponent<ui::Image>();
        img->setColor(c);
        return img;
    }
    ui::Button* MakeButton(const char* name, engine::Vector2 centre, engine::Vector2 size = {100, 60},
                           engine::Transform* parent = nullptr) {
        auto* img = Box(name, centre, size, engine::Color::white(), parent);
        return img->gameObject()->AddComponent<ui::Button>();
    }

    void Frame() { engine.Step(1.0 / 60); }
    void Press(engine::Vector2 p, int id = 0) { in.QueueEvent(input::InputEvent::PointerDown(p, id)); Frame(); }
    void Move(engine::Vector2 p, int id = 0) { in.QueueEvent(input::InputEvent::PointerMove(p, id)); Frame(); }
    void Release(engine::Vector2 p, int id = 0) { in.QueueEvent(input::InputEvent::PointerUp(p, id)); Frame(); }
    void Tap(engine::Vector2 p) { Press(p); Release(p); }

    std::shared_ptr<render::Image> Shot() {
        Frame();
        return renderer.CaptureFrame();
    }
    static render::Color32 At(const render::Image& f, int x, int y) { return f.GetPixel(x, f.height() - 1 - y); }
    // Pixels inside a screen box that satisfy pred.
    template <class P>
    static int Count(const render::Image& f, render::RectF box, P pred) {
        int n = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) n += pred(At(f, x, y)) ? 1 : 0;
        return n;
    }
    engine::LogSinkHandle logSink_;  // last member: removed before what the sink fills
};
