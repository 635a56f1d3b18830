/*
 * Steps two half-second tweens through engine frames and checks the colour midway, the exact end
 * values and a fade that is killed early.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweening.h"
#include "render_fixture.h"

using RenderTweenTest = RenderFixture;

TEST_F(RenderTweenTest, SpriteColourAndCameraSizeTweenToTheirEnds) {
    render::Camera* cam = MakeCamera(5);
    auto* sr = engine::GameObject::Create("Penguin")->AddComponent<render::SpriteRenderer>();
    render::DOColor(sr, {1, 0, 0, 1}, 0.5f);
    render::DOOrthoSize(cam, 10, 0.5f);
    // 15 frames are 0.25 s, half the tween; the later 30 bring it to 0.75 s.
    for (int i = 0; i < 15; ++i) engine.Step(1.0 / 60);
    EXPECT_LT(sr->color().g, 1);
    EXPECT_GT(sr->color().g, 0);
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    EXPECT_EQ(sr->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 10);
    render::DOFade(sr, 0, 0.2f);
    tween::Kill(sr);
    engine.Step(0.5);
    EXPECT_EQ(sr->color().a, 1);
}
