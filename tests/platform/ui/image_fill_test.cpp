#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ui_fixture.h"

using engine::Color;
using engine::Vector2;

namespace {
bool Lit(render::Color32 c) { return c.r > 128; }
const render::RectF kBox{170, 380, 200, 200};  // the image's screen box
}  // namespace

struct ImageFillTest : UiFixture {
    ui::Image* img = nullptr;
    ImageFillTest() {
        img = Box("Fill", {270, 480}, {200, 200}, Color::red());
        img->setType(ui::ImageType::Filled);
    }
    int LitIn(render::RectF box) { return Count(*Shot(), box, Lit); }
};

TEST_F(ImageFillTest, LinearFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        ui::FillMethod method;
        int origin;
        float amount;
        render::RectF litPart;  // screen part that must be fully lit; the rest of the box dark
    };
    const Case cases[] = {
        {ui::FillMethod::Horizontal, 0, 0.f, {170, 380, 0, 200}},
        {ui::FillMethod::Horizontal, 0, 0.5f, {170, 380, 100, 200}},
        {ui::FillMethod::Horizontal, 0, 1.f, {170, 380, 200, 200}},
        {ui::FillMethod::Horizontal, 1, 0.25f, {320, 380, 50, 200}},
        {ui::FillMethod::Vertical, 0, 0.5f, {170, 380, 200, 100}},
        {ui::FillMethod::Vertical, 1, 0.5f, {170, 480, 200, 100}},
    };
    for (const Case& c : cases) {
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        auto f = Shot();
        int lit = Count(*f, kBox, Lit);
        int want = static_cast<int>(c.litPart.width * c.litPart.height);
        EXPECT_NEAR(lit, want, 450) << "method " << static_cast<int>(c.method) << " amount " << c.amount;
        if (c.litPart.width > 4 && c.litPart.height > 4) {
            render::RectF inner{c.litPart.x + 2, c.litPart.y + 2, c.litPart.width - 4, c.litPart.height - 4};
            EXPECT_EQ(Count(*f, inner, Lit), static_cast<int>(inner.width * inner.height));
        }
    }
}

TEST_F(ImageFillTest, RadialSweepsClockwiseFromItsOrigin) {
    img->setFillMethod(ui::FillMethod::Radial360);
    img->setFillOrigin(static_cast<int>(ui::Origin360::Bottom));
    const render::RectF bottomLeft{170, 380, 100, 100}, topLeft{170, 480, 100, 100};
    const render::RectF topRight{270, 480, 100, 100}, bottomRight{270, 380, 100, 100};
    struct Case {
        float amount;
        int total;  // lit pixels in the whole box
    };
    for (Case c : {Case{0.f, 0}, Case{0.25f, 10000}, Case{0.5f, 20000}, Case{0.75f, 30000}, Case{1.f, 40000}}) {
        img->setFillAmount(c.amount);
        EXPECT_NEAR(LitIn(kBox), c.total, 500) << c.amount;
    }
    // A quarter from the bottom, clockwise, sweeps from 6 to 9 o'clock: the bottom-left quadrant.
    img->setFillAmount(0.25f);
    auto f = Shot();
    EXPECT_NEAR(Count(*f, bottomLeft, Lit), 10000, 300);
    EXPECT_EQ(Count(*f, topLeft, Lit), 0);
    EXPECT_EQ(Count(*f, bottomRight, Lit), 0);
    img->setFillClockwise(false);
    f = Shot();
    EXPECT_NEAR(Count(*f, bottomRight, Lit), 10000, 300);
    EXPECT_EQ(Count(*f, bottomLeft, Lit), 0);
    EXPECT_EQ(Count(*f, topRight, Lit), 0);
}

TEST_F(ImageFillTest, SimpleImagesIgnoreTheFillAndBadValuesAreRefused) {
    img->setFillMethod(ui::FillMethod::Horizontal);
    img->setFillAmount(0.5f);
    img->setType(ui::ImageType::Simple);
    EXPECT_NEAR(LitIn(kBox), 40000, 450);
    img->setFillAmount(2);
    EXPECT_EQ(img->fillAmount(), 1);
    img->setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(img->fillAmount(), 1);
    img->setFillOrigin(7);
    EXPECT_EQ(img->fillOrigin(), 0);
}

TEST_F(ImageFillTest, SpriteImagesShowTheirPixelsAndKeepTheirShape) {
    auto pic = render::Image::Create(20, 10, {0, 0, 255, 255});
    img->setSprite(render::Sprite::FromImage(pic));
    img->setColor(Color::white());
    img->setType(ui::ImageType::Simple);
    img->setPreserveAspect(true);
    auto f = Shot();
    // 2:1 inside 200x200: 200x100, centred.
    EXPECT_EQ(At(*f, 270, 480), (render::Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(*f, 175, 525), (render::Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(*f, 270, 540), (render::Color32{0, 0, 0, 255}));
}

// A clip polygon shows only what lies inside it, for plain and filled images, in the sprite's
// own pixels; a shape it cannot clip to is refused and the clip kept.
TEST_F(ImageFillTest, AClipPolygonShowsOnlyWhatLiesInsideIt) {
    struct Case {
        const char* name;
        std::vector<Vector2> clip;  // in the image's local units: the box is -100..100 both ways
        ui::FillMethod method;
        float fill;                 // 1: a simple image
        int lit;                    // lit pixels in the box
    };
    // A wedge from the bottom's middle, 45 degrees each way, reaching past the top corners: the
    // two lower corner triangles are cut away.
    const auto wedge = ui::ClipWedge({0, -100}, 45, 300);
    const auto circle = ui::ClipCircle({0, 0}, 80, 64);
    const Case cases[] = {
        {"wedge", wedge, ui::FillMethod::Horizontal, 1, 30000},
        {"circle", circle, ui::FillMethod::Horizontal, 1, 20074},
        {"half filled circle", circle, ui::FillMethod::Horizontal, 0.5f, 10037},
        {"quarter swept wedge", wedge, ui::FillMethod::Radial360, 0.25f, 5000},
        {"clockwise square", {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}, ui::FillMethod::Horizontal, 1, 10000},
        {"no clip", {}, ui::FillMethod::Horizontal, 1, 40000},
    };
    for (const Case& c : cases) {
        img->setClipPolygon(c.clip);
        img->setType(c.fill < 1 ? ui::ImageType::Filled : ui::ImageType::Simple);
        img->setFillMethod(c.method);
        img->setFillAmount(c.fill);
        EXPECT_NEAR(LitIn(kBox), c.lit, 450) << c.name;
    }
    // The wedge: the top row is whole, the lower corners are dark, the bottom's middle is lit.
    img->setType(ui::ImageType::Simple);
    img->setClipPolygon(wedge);
    auto f = Shot();
    EXPECT_EQ(Count(*f, {172, 570, 196, 8}, Lit), 196 * 8);
    EXPECT_EQ(Count(*f, {170, 380, 40, 40}, Lit), 0);
    EXPECT_EQ(Count(*f, {330, 380, 40, 40}, Lit), 0);
    EXPECT_TRUE(Lit(At(*f, 270, 384)));

    // What is refused leaves the wedge in place.
    for (const std::vector<Vector2>& bad :
         {std::vector<Vector2>{{0, 0}, {50, 0}},                              // two points
          std::vector<Vector2>{{-50, -50}, {50, 50}, {50, -50}, {-50, 50}},   // crossed
          std::vector<Vector2>{{-50, -50}, {0, -10}, {50, -50}, {0, 50}},      // a dent
          std::vector<Vector2>{{0, 0}, {10, 10}, {20, 20}},                   // no area
          std::vector<Vector2>{{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 10}}}) {
        img->setClipPolygon(bad);
        EXPECT_EQ(img->clipPolygon().size(), wedge.size());
    }
    EXPECT_NEAR(LitIn(kBox), 30000, 450);

    // Clipped, a sprite still shows its own pixels where they lie: only its right (blue) half.
    auto pic = render::Image::Create(20, 10, {255, 0, 0, 255});
    for (int x = 10; x < 20; ++x)
        for (int y = 0; y < 10; ++y) pic->SetPixel(x, y, {0, 0, 255, 255});
    img->setSprite(render::Sprite::FromImage(pic));
    img->setColor(Color::white());
    img->setClipPolygon({{0, -100}, {100, -100}, {100, 100}, {0, 100}});
    f = Shot();
    EXPECT_EQ(At(*f, 320, 480), (render::Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(*f, 220, 480), (render::Color32{0, 0, 0, 255}));
}
