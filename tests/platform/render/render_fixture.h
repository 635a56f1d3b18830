// Shared set-up for render tests: a headless engine with a renderer, and pixel probes.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/render.h"

struct RenderFixture : ::testing::Test {
    engine::Engine engine{engine::EngineConfig{}};
    engine::Engine::Scope scope{engine};
    render::Renderer& renderer = engine.Service<render::Renderer>();

    // A camera tagged "MainCamera" at the origin with a black background.
    render::Camera* MakeCamera(float size = 5) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->setTag("MainCamera");
        go->transform().setPosition({0, 0, -10});
        auto* cam = go->AddComponent<render::Camera>();
        cam->setOrthographicSize(size);
        cam->setBackgroundColor(engine::Color::black());
        return cam;
    }
    static std::shared_ptr<render::Sprite> SolidSprite(render::Color32 c, int w = 100, int h = 100) {
        return render::Sprite::FromImage(render::Image::Create(w, h, c));
    }
    // Pixel of a frame at a screen point (origin bottom-left).
    static render::Color32 At(const render::Image& frame, int x, int y) { return frame.GetPixel(x, frame.height() - 1 - y); }
    std::shared_ptr<render::Image> Frame() {
        engine.Step(1.0 / 60);
        return renderer.CaptureFrame();
    }
};
