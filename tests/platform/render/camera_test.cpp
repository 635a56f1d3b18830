/*
 * Checks how an orthographic camera converts between world, screen and viewport coordinates, and
 * which camera main() picks. The expected numbers rest on a 540 x 960 screen and on MakeCamera's
 * argument being half the view height in world units. Screen y grows upwards, so the top edge is
 * 960.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

using engine::Vector3;

using CameraTest = RenderFixture;

TEST_F(CameraTest, ScreenAndWorldRoundTripThroughAMovedCamera) {
    render::Camera* cam = MakeCamera(5);
    cam->transform().setPosition({3, -2, -10});
    // 960 px show 10 units: 96 px per unit; the screen centre is the camera's position.
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 96.f);
    // The z of a screen point is the distance from the camera: -10 + 10 gives world z 0.
    Vector3 centre = cam->ScreenToWorldPoint({270, 480, 10});
    EXPECT_NEAR(centre.x, 3, 1e-4);
    EXPECT_NEAR(centre.y, -2, 1e-4);
    EXPECT_NEAR(centre.z, 0, 1e-4);
    Vector3 topRight = cam->ScreenToWorldPoint({540, 960, 0});
    // The corner lies 270 px right of the centre and 480 px above it: 2.8125 and 5 units at 96 px
    // per unit.
    EXPECT_NEAR(topRight.x, 3 + 270 / 96.f, 1e-4);
    EXPECT_NEAR(topRight.y, -2 + 5, 1e-4);
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{-4.5f, 7.25f, 0}, Vector3{12, -30, 0}}) {
        Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w));
        EXPECT_NEAR(back.x, w.x, 1e-3);
        EXPECT_NEAR(back.y, w.y, 1e-3);
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheViewHeightAndRefusesBadValues) {
    render::Camera* cam = MakeCamera(9.99f);
    EXPECT_NEAR(cam->ScreenToWorldPoint({270, 960, 0}).y - cam->ScreenToWorldPoint({270, 0, 0}).y, 2 * 9.99f, 1e-3);
    for (float bad : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        cam->setOrthographicSize(bad);
        // A refused value leaves the previous size in place, whether zero, negative, NaN or
        // infinite.
        EXPECT_FLOAT_EQ(cam->orthographicSize(), 9.99f);
    }
}

TEST_F(CameraTest, ViewportMapsToItsPartOfTheScreen) {
    render::Camera* cam = MakeCamera(5);
    cam->setRect({0, 0.5f, 1, 0.5f});  // top half: 480 px show 10 units
    EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 48.f);
    Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
    // The viewport covers y from 480 to 960, so its centre is at 720.
    EXPECT_NEAR(c.x, 270, 1e-3);
    EXPECT_NEAR(c.y, 720, 1e-3);
    // Five units up is the top edge of the view, which is 1 in viewport terms even though the
    // viewport fills half the screen.
    Vector3 v = cam->WorldToViewportPoint({0, 5, 0});
    EXPECT_NEAR(v.y, 1, 1e-4);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<render::Camera>();
    EXPECT_EQ(render::Camera::main(), nullptr);
    render::Camera* a = MakeCamera();
    render::Camera* b = MakeCamera();
    EXPECT_EQ(render::Camera::main(), a);
    a->setEnabled(false);
    EXPECT_EQ(render::Camera::main(), b);
    // Here the component stays enabled and only its object is inactive, which rules it out just
    // the same.
    b->gameObject()->SetActive(false);
    EXPECT_EQ(render::Camera::main(), nullptr);
    (void)other;
}
