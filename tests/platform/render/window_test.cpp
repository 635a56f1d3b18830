#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

// With a window (here on SDL's dummy video driver) frames are drawn to the same 540x960
// buffer, shown letterboxed, and the window's events reach input in logical pixels.
TEST(WindowTest, WindowedRendererDrawsAndForwardsEvents) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::EngineConfig cfg;
    cfg.headless = false;
    engine::Engine e{cfg};
    engine::Engine::Scope scope{e};
    auto& r = e.Service<render::Renderer>();
    ASSERT_TRUE(r.HasWindow());
    e.Service<input::Input>();
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<render::Camera>()->setBackgroundColor({1, 0, 0, 1});

    engine::Vector2 win = r.windowSize();
    engine::Vector2 mid = r.WindowToLogical(win.x / 2, win.y / 2);
    EXPECT_NEAR(mid.x, 270, 1);
    EXPECT_NEAR(mid.y, 480, 1);
    // Letterboxing: the screen's bottom-left corner is the bottom-left of the centred picture.
    float scale = std::min(win.x / 540, win.y / 960);
    engine::Vector2 corner = r.WindowToLogical((win.x - 540 * scale) / 2, (win.y + 960 * scale) / 2);
    EXPECT_NEAR(corner.x, 0, 1);
    EXPECT_NEAR(corner.y, 0, 1);

    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = static_cast<int>(win.x / 2);
    ev.button.y = static_cast<int>(win.y / 2);
    SDL_PushEvent(&ev);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_x;
    SDL_PushEvent(&key);
    e.Step(1.0 / 60);
    EXPECT_TRUE(input::Input::GetMouseButtonDown(0));
    EXPECT_NEAR(input::Input::mousePosition().x, 270, 2);
    EXPECT_NEAR(input::Input::mousePosition().y, 480, 2);
    EXPECT_TRUE(input::Input::GetKeyDown(input::KeyCode::X));

    auto frame = r.CaptureFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 540);
    EXPECT_EQ(frame->GetPixel(270, 480), (render::Color32{255, 0, 0, 255}));
    r.Present();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    e.Step(1.0 / 60);
    EXPECT_TRUE(e.quitRequested());
}
