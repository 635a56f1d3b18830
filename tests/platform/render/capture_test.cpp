/*
 * Draws frames without a window, captures them as images, and passes them through PNG files.
 * Pixels are sampled where the colour is certain, such as the centre of a sprite or a corner of
 * the background. Failing saves and loads must answer false or null and log an error.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "render_fixture.h"

using CaptureTest = RenderFixture;

TEST_F(CaptureTest, CaptureIsTheScreenSizeAndSavesAsAReadablePng) {
    MakeCamera()->setBackgroundColor({0, 0, 1, 1});
    auto* sr = engine::GameObject::Create("Dot")->AddComponent<render::SpriteRenderer>();
    sr->setSprite(SolidSprite({255, 0, 0, 255}));
    auto frame = Frame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 540);
    EXPECT_EQ(frame->height(), 960);
    EXPECT_FALSE(renderer.HasWindow());
    EXPECT_EQ(renderer.framesDrawn(), 1);

    std::filesystem::path path = engine.dataDir() / "shots" / "frame.png";
    // This test never creates "shots", so SavePng has to make the missing folder.
    ASSERT_TRUE(render::SavePng(*frame, path));
    // SDL_image reads the file independently of LoadPng, so a mistake shared by SavePng and
    // LoadPng would not go unseen.
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    SDL_FreeSurface(loaded);

    auto back = render::LoadPng(path);
    ASSERT_TRUE(back);
    // The sprite sits at the world origin, which falls on the screen centre (270, 480); (10, 10)
    // shows only the background.
    EXPECT_EQ(At(*back, 270, 480), (render::Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(*back, 10, 10), (render::Color32{0, 0, 255, 255}));
}

TEST_F(CaptureTest, FailuresAnswerFalseOrNull) {
    std::vector<std::string> errors;
    auto sink = engine.AddLogSink([&](engine::LogLevel l, const std::string& m) { if (l == engine::LogLevel::Error) errors.push_back(m); });
    render::Image empty(0, 0);
    EXPECT_FALSE(render::SavePng(empty, engine.dataDir() / "empty.png"));
    auto img = render::Image::Create(4, 4, {1, 2, 3, 255});
    // A folder where the file should go: the write fails and nothing is left behind.
    std::filesystem::create_directories(engine.dataDir() / "taken.png");
    EXPECT_FALSE(render::SavePng(*img, engine.dataDir() / "taken.png"));
    EXPECT_FALSE(std::filesystem::exists(engine.dataDir() / "taken.png.tmp"));
    EXPECT_EQ(render::LoadPng(engine.dataDir() / "missing.png"), nullptr);
    // One error each for the empty image, the blocked path and the missing file.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(CaptureTest, DrawingOnlyOnCaptureWhenEveryFrameDrawingIsOff) {
    renderer.setDrawEveryFrame(false);
    MakeCamera()->setBackgroundColor({0, 1, 0, 1});
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_EQ(renderer.framesDrawn(), 0);
    // The capture draws a frame of its own, so the count goes from 0 to 1 although two steps drew
    // nothing.
    auto frame = renderer.CaptureFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(renderer.framesDrawn(), 1);
    EXPECT_EQ(At(*frame, 1, 1), (render::Color32{0, 255, 0, 255}));
}
