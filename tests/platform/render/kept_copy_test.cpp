// The software renderer's shortcuts must not change a pixel that matters: copies it keeps
// stretched, tinted or mirrored draw as SDL's own copy did, opaque images replace what lies
// below, and a sprite covering the view hides (and so skips) what is under it, never more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render_fixture.h"

using render::Color32;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

// Four quadrants of different colours and alphas: a mirror, a tint or a wrong size shows.
std::shared_ptr<render::Image> Quadrants(int side) {
    auto img = render::Image::Create(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            bool right = x >= side / 2, low = y >= side / 2;
            img->SetPixel(x, y, right ? (low ? Color32{250, 240, 20, 255} : Color32{30, 200, 60, 160})
                                      : (low ? Color32{20, 40, 230, 255} : Color32{240, 30, 30, 90}));
        }
    return img;
}

int Differing(const render::Image& a, const render::Image& b, int tolerance) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance) ++n;
        }
    return n;
}

}  // namespace

TEST(ImageOpaque, AnswersForEveryPixelAndFollowsChanges) {
    struct Case {
        const char* what;
        int w, h;
        Color32 fill;
        bool oneClear;  // pixel (w-1, h-1) made alpha 254
        bool opaque;
    };
    const Case cases[] = {
        {"all at alpha 255", 8, 4, {10, 20, 30, 255}, false, true},
        {"one pixel short of full alpha", 8, 4, {10, 20, 30, 255}, true, false},
        {"translucent everywhere", 3, 3, {255, 255, 255, 200}, false, false},
        {"empty image", 0, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        auto img = render::Image::Create(c.w, c.h, c.fill);
        if (c.oneClear) img->SetPixel(c.w - 1, c.h - 1, {10, 20, 30, 254});
        EXPECT_EQ(img->opaque(), c.opaque) << c.what;
    }
    // The answer is cached per version: a marked change is seen.
    auto img = render::Image::Create(4, 4, kRed);
    ASSERT_TRUE(img->opaque());
    img->data()[3] = 0;
    img->MarkChanged();
    EXPECT_FALSE(img->opaque());
}

struct KeptCopyTest : RenderFixture {
    render::SpriteRenderer* Put(std::shared_ptr<render::Image> img, engine::Vector3 at = {}, int order = 0) {
        auto* go = engine::GameObject::Create("S");
        go->transform().setPosition(at);
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        sr->setSprite(render::Sprite::FromImage(std::move(img)));
        sr->setSortingOrder(order);
        return sr;
    }
};

TEST_F(KeptCopyTest, AKeptCopyDrawsLikeTheFirstDrawOfTheSameCopy) {
    MakeCamera()->setBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    struct Case {
        const char* what;
        float scale;  // 100 px at 100 px per unit is 96 screen px: 2.5 gives 240
        engine::Color tint;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {"stretched", 2.5f, engine::Color::white(), false, false},
        {"tinted at its own size", 100.f / 96, {0.5f, 0.8f, 0.3f, 1}, false, false},
        {"translucent tint, stretched", 2.5f, {1, 1, 1, 0.5f}, false, false},
        {"mirrored left to right", 2.5f, engine::Color::white(), true, false},
        {"mirrored top to bottom, tinted", 2.5f, {0.9f, 0.4f, 1, 1}, false, true},
    };
    for (const Case& c : cases) {
        // A grey floor under it, so blending is seen.
        auto floor = Put(render::Image::Create(10, 10, {100, 100, 100, 255}), {}, -1);
        floor->transform().setLocalScale({60, 100, 1});
        auto* sr = Put(Quadrants(100));
        sr->transform().setLocalScale({c.scale, c.scale, 1});
        sr->setColor(c.tint);
        sr->setFlipX(c.flipX);
        sr->setFlipY(c.flipY);
        auto first = Frame();  // drawn by SDL itself: nothing was kept yet
        for (int i = 0; i < 3; ++i) Frame();
        auto kept = Frame();
        ASSERT_TRUE(first && kept);
        // Rounding in the stretch may move the quadrants' seams by a pixel, no more.
        EXPECT_LE(Differing(*first, *kept, 3), 4 * 240) << c.what;
        engine::Destroy(sr->gameObject());
        engine::Destroy(floor->gameObject());
        engine.Step(1.0 / 60);
    }
}

TEST_F(KeptCopyTest, OnlyASpriteCoveringTheWholeViewOpaquelyHidesWhatIsBelow) {
    render::Camera* cam = MakeCamera();  // 540x960 px: 5.625 x 10 units
    struct Case {
        const char* what;
        float scaleX, scaleY;
        float alpha;
        bool clearPixel;  // one transparent pixel in the image
        float angle;
        bool covers;
    };
    const Case cases[] = {
        {"opaque and past every edge", 6, 11, 1, false, 0, true},
        {"translucent tint", 6, 11, 0.9f, false, 0, false},
        {"one transparent pixel", 6, 11, 1, true, 0, false},
        {"turned", 12, 12, 1, false, 30, false},
        {"short of the side edges", 5.5f, 11, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        auto below = Put(render::Image::Create(10, 10, kRed), {}, -1);
        below->transform().setLocalScale({60, 100, 1});
        auto img = render::Image::Create(100, 100, kGreen);
        if (c.clearPixel) img->SetPixel(50, 50, {0, 0, 0, 0});
        auto* sr = Put(img);
        sr->transform().setLocalScale({c.scaleX, c.scaleY, 1});
        sr->transform().setLocalEulerAngles({0, 0, c.angle});
        sr->setColor({1, 1, 1, c.alpha});
        EXPECT_EQ(sr->CoversView(*cam), c.covers) << c.what;
        EXPECT_FALSE(below->CoversView(*cam) && c.covers) << c.what;  // the red one is under it anyway
        auto frame = Frame();
        ASSERT_TRUE(frame);
        // Whatever was skipped, what shows is what drawing everything shows.
        Color32 edge = At(*frame, 2, 480);
        if (c.covers) {
            EXPECT_EQ(edge, kGreen) << c.what;
        } else if (c.scaleX < 5.625f) {
            EXPECT_EQ(edge, kRed) << c.what;
        }
        engine::Destroy(sr->gameObject());
        engine::Destroy(below->gameObject());
        engine.Step(1.0 / 60);
    }
}

TEST_F(KeptCopyTest, TheClearComesBackWhenTheCoveringSpriteMovesAway) {
    MakeCamera();
    auto* sr = Put(render::Image::Create(100, 100, kGreen));
    sr->transform().setLocalScale({6, 11, 1});
    auto frame = Frame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(At(*frame, 2, 480), kGreen);
    // Moved right by a metre: the left strip is the camera's background again, not last frame.
    sr->transform().setPosition({1, 0, 0});
    frame = Frame();
    EXPECT_EQ(At(*frame, 2, 480), kBlack);
    EXPECT_EQ(At(*frame, 300, 480), kGreen);
}
