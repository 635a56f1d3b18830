/*
 * Checks lines, text images, text in the world and particles by looking at the pixels they
 * produce. Line edges are sampled at exact positions, because width and scale fix them. Text and
 * particles are judged by counting pixels of a colour against loose limits, so the tests do not
 * depend on exact glyph shapes or particle positions.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

using render::Color32;

namespace {
// Each true answer adds 1 to the count. The predicate is a plain function pointer, so only lambdas
// that capture nothing can be passed.
int CountWhere(const render::Image& img, bool (*pred)(Color32)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pred(img.GetPixel(x, y));
    return n;
}
}  // namespace

using LineTextTest = RenderFixture;

TEST_F(LineTextTest, LineIsDrawnAlongItsPointsWithItsWidth) {
    MakeCamera();  // 96 px per unit
    auto* lr = engine::GameObject::Create("Rope")->AddComponent<render::LineRenderer>();
    lr->setPositionCount(2);
    lr->SetPosition(0, {-2, 0, 0});
    lr->SetPosition(1, {2, 0, 0});
    lr->setStartWidth(0.5f);  // 48 px
    lr->setEndWidth(0.5f);
    lr->setStartColor({1, 0, 0, 1});
    lr->setEndColor({1, 0, 0, 1});
    lr->SetPosition(5, {0, 0, 0});  // out of range: ignored
    EXPECT_EQ(lr->positionCount(), 2);
    auto frame = Frame();
    EXPECT_EQ(At(*frame, 270, 480), (Color32{255, 0, 0, 255}));
    // Half of the 48 px width is 24 px: 20 px from the axis is still on the line, 30 px is off it.
    EXPECT_EQ(At(*frame, 270, 480 + 20), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(*frame, 270, 480 + 30), (Color32{0, 0, 0, 255}));
    // The line ends 2 * 96 = 192 px right of the centre, so 10 px further on must be background.
    EXPECT_EQ(At(*frame, 270 + 2 * 96 + 10, 480), (Color32{0, 0, 0, 255}));
}

TEST_F(LineTextTest, TextImagesHaveInkAndAreCached) {
    auto a = renderer.TextImage("Snowvault!", render::TextStyle{32, false});
    ASSERT_TRUE(a);
    EXPECT_GT(a->width(), 100);
    EXPECT_GT(CountWhere(*a, [](Color32 c) { return c.a > 128; }), 100);
    // Compares pointers, not pixels: the same text and style must give the very same image. Bold
    // has to be part of what tells cached images apart.
    EXPECT_EQ(renderer.TextImage("Snowvault!", render::TextStyle{32, false}), a);
    auto bold = renderer.TextImage("Snowvault!", render::TextStyle{32, true});
    ASSERT_TRUE(bold);
    EXPECT_NE(bold, a);
    EXPECT_GT(bold->width(), a->width());
    // Empty text has no image at all, so callers must expect null.
    EXPECT_EQ(renderer.TextImage("", render::TextStyle{}), nullptr);
    // Wrapping at a narrow width makes the block taller and no wider than the limit.
    auto wrapped = renderer.TextImage("one two three four five six", render::TextStyle{24, false, render::TextLineAlign::Center, 120});
    ASSERT_TRUE(wrapped);
    EXPECT_LE(wrapped->width(), 120);
    EXPECT_GT(wrapped->height(), 2 * renderer.TextImage("one", render::TextStyle{24, false})->height());
}

TEST_F(LineTextTest, TextMeshDrawsInTheWorld) {
    MakeCamera();
    auto* tm = engine::GameObject::Create("Label")->AddComponent<render::TextMesh>();
    tm->setText("HELLO");
    tm->setFontSize(64);
    tm->setCharacterSize(0.1f);
    tm->setAnchor(render::TextAnchor::MiddleCenter);
    tm->setColor({1, 1, 0, 1});
    auto frame = Frame();
    int yellow = CountWhere(*frame, [](Color32 c) { return c.r > 200 && c.g > 200 && c.b < 60; });
    EXPECT_GT(yellow, 200);
    // The earlier text was drawn and counted, so zero yellow pixels now shows that neither its
    // image nor the last frame lingers.
    tm->setText("");
    frame = Frame();
    EXPECT_EQ(CountWhere(*frame, [](Color32 c) { return c.r > 200 && c.g > 200 && c.b < 60; }), 0);
}

TEST_F(LineTextTest, ParticleBurstDrawsThenFadesAway) {
    MakeCamera();
    auto* go = engine::GameObject::Create("Smoke");
    auto* ps = go->AddComponent<render::ParticleSystem>();
    // These settings are changed after AddComponent and still apply, so the burst must be emitted
    // later than the component's creation.
    ps->settings.burst = 10;
    ps->settings.lifetime = 0.5f;
    ps->settings.startColor = {1, 1, 1, 1};
    ps->settings.endColor = {1, 1, 1, 1};
    auto frame = Frame();
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_GT(CountWhere(*frame, [](Color32 c) { return c.r > 100; }), 50);
    // 40 steps of 1/60 s are about 0.67 s, beyond the 0.5 s lifetime, so all ten particles have
    // expired and the system has stopped.
    for (int i = 0; i < 40; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // A stopped system still accepts Emit, but the 1000 asked for are cut to maxParticles.
    ps->Emit(1000);
    EXPECT_EQ(ps->particleCount(), ps->settings.maxParticles);
}
