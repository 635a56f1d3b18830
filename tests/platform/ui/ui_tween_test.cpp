/*
 * Checks that UI tweens reach their end values, run independently and end when their target is
 * destroyed. Time passes only through Frame(), at 1/60 s a call.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweening.h"
#include "ui_fixture.h"

using UiTweenTest = UiFixture;

TEST_F(UiTweenTest, FadeAndFillReachTheirEndAndStopWithTheirTarget) {
    auto* group = Element("Panel", {270, 480}, {100, 100})->AddComponent<ui::CanvasGroup>();
    group->setAlpha(0);
    auto* img = Box("Logo", {270, 480}, {100, 100}, engine::Color::white());
    img->setType(ui::ImageType::Filled);
    img->setFillAmount(0);
    bool faded = false;
    ui::DOFade(group, 1, 0.2f).OnComplete([&] { faded = true; });
    ui::DOFillAmount(img, 1, 0.5f);
    ui::DOFade(static_cast<ui::Graphic*>(img), 0.5f, 0.5f);
    // Six frames are 0.1 s, half of the 0.2 s fade. Ten more make about 0.27 s: the fade is over
    // while the 0.5 s fill is still under way.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_GT(group->alpha(), 0);
    EXPECT_LT(group->alpha(), 1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(faded);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    float midFill = img->fillAmount();
    EXPECT_GT(midFill, 0);
    EXPECT_LT(midFill, 1);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_FLOAT_EQ(img->color().a, 0.5f);
    EXPECT_FLOAT_EQ(img->color().r, 1);

    ui::DOColor(img, engine::Color::red(), 1);
    Frame();
    engine::Destroy(img->gameObject());
    // 70 frames are about 1.17 s, longer than the 1 s tween would have lasted.
    for (int i = 0; i < 70; ++i) Frame();  // no crash: the tween ends with its target
    // A null target yields a handle that tests false; the cast picks the overload.
    EXPECT_FALSE(ui::DOFade(static_cast<ui::CanvasGroup*>(nullptr), 1, 1));
}
