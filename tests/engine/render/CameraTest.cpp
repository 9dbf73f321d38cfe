/*
 * Checks a 2D camera's conversions between screen pixels, viewport fractions, world units and clip
 * space against values worked out from the viewport, the orthographic size and the position. The
 * parameterised test runs the same checks over landscape, portrait, single-pixel and very wide
 * viewports; the others cover empty viewports, refused sizes and the projection matrix. Cameras
 * are built inside the tests, so no state carries over between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera2D.h"

namespace vl {
namespace {

// The viewport is in pixels; size is half the height of the view in world units.
struct CameraCase {
    int width, height;
    float size;
    glm::vec3 position;
};

class CameraMath : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraMath, ScreenWorldRoundTripsAndCornersMatchTheView) {
    const CameraCase c = GetParam();
    Camera2D cam;
    cam.SetViewport(c.width, c.height);
    cam.SetOrthographicSize(c.size);
    cam.position = c.position;
    const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(cam.Aspect(), aspect);

    // The top-left pixel corner is the view's top-left; the centre is the camera.
    const glm::vec3 tl = cam.ScreenToWorld({0.0f, 0.0f});
    // Half the view's width is size * aspect: 800 x 600 at size 5 gives 6.67, so the left edge is
    // at x = -6.67 and the top at y = 5. The tolerance grows with the view.
    EXPECT_NEAR(tl.x, c.position.x - c.size * aspect, 1e-3f * c.size * aspect);
    EXPECT_NEAR(tl.y, c.position.y + c.size, 1e-3f * c.size);
    EXPECT_FLOAT_EQ(tl.z, c.position.z);
    const glm::vec3 mid = cam.ScreenToWorld({c.width * 0.5f, c.height * 0.5f});
    EXPECT_NEAR(mid.x, c.position.x, 1e-3f * c.size * aspect);
    EXPECT_NEAR(mid.y, c.position.y, 1e-3f * c.size);

    const Rect2 view = cam.ViewRect();
    EXPECT_NEAR(view.Size().y, 2.0f * c.size, 1e-3f * c.size);
    EXPECT_NEAR(view.Size().x, 2.0f * c.size * aspect, 1e-3f * c.size * aspect);

    // The last point lies outside the viewport, so the conversions must extrapolate and not clamp.
    for (const glm::vec2 s : {glm::vec2(0.0f), glm::vec2(c.width * 0.25f, c.height * 0.9f),
                              glm::vec2(c.width, c.height), glm::vec2(-50.0f, 2.0f * c.height)}) {
        const glm::vec2 back = cam.WorldToScreen(cam.ScreenToWorld(s));
        // Float rounding matters here: in the 3000 x 100 case a pixel is 0.01 units at positions
        // near 1000. The floor of 1 keeps some tolerance for coordinates at zero.
        EXPECT_NEAR(back.x, s.x, 1e-2f * std::max(1.0f, std::abs(s.x)));
        EXPECT_NEAR(back.y, s.y, 1e-2f * std::max(1.0f, std::abs(s.y)));
        // Viewport: 0..1 from the bottom-left; screen y runs the other way.
        const glm::vec2 v = cam.WorldToViewport(cam.ScreenToWorld(s));
        EXPECT_NEAR(v.x, s.x / c.width, 1e-4f * std::max(1.0f, std::abs(s.x / c.width)));
        EXPECT_NEAR(v.y, 1.0f - s.y / c.height, 1e-4f * std::max(1.0f, std::abs(s.y / c.height)));
        const Ray ray = cam.ScreenPointToRay(s);
        EXPECT_EQ(ray.direction, glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(ray.origin, cam.ScreenToWorld(s));
    }
    // Screen y grows downwards while world y grows upwards.
    EXPECT_GT(cam.ScreenToWorld({0.0f, 0.0f}).y, cam.ScreenToWorld({0.0f, 10.0f}).y);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CameraMath,
                         ::testing::Values(CameraCase{800, 600, 5.0f, {0, 0, -10}},
                                           CameraCase{1920, 1080, 3.5f, {12.5f, -4.0f, -10}},
                                           CameraCase{600, 800, 7.0f, {-3.0f, 8.0f, -10}},
                                           CameraCase{1, 1, 1.0f, {0, 0, 0}},
                                           CameraCase{3000, 100, 0.5f, {1000.0f, 1000.0f, -10}},
                                           CameraCase{2732, 2048, 100.0f, {0, 0, -10}}));

TEST(Camera2D, EmptyViewportNeverProducesNaN) {
    // Zero height would divide by zero in the aspect, and zero width would make the aspect zero
    // and break the horizontal scale.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 600}, std::pair{800, 0}}) {
        Camera2D cam;
        cam.SetViewport(w, h);
        cam.SetOrthographicSize(4.0f);
        const glm::vec3 p = cam.ScreenToWorld({10.0f, 10.0f});
        const glm::vec2 s = cam.WorldToScreen({1.0f, 2.0f, 0.0f});
        const glm::vec2 v = cam.WorldToViewport({1.0f, 2.0f, 0.0f});
        const Rect2 r = cam.ViewRect();
        const glm::mat4 m = cam.ViewProjection();
        // glm indexes columns first, so these are the x scale, the y scale and the x translation.
        for (float f : {p.x, p.y, s.x, s.y, v.x, v.y, r.min.x, r.max.y, cam.Aspect(), m[0][0],
                        m[1][1], m[3][0]})
            EXPECT_TRUE(std::isfinite(f)) << w << "x" << h;
    }
}

TEST(Camera2D, RejectsNonPositiveOrNonFiniteSizes) {
    Camera2D cam;
    cam.SetOrthographicSize(6.0f);
    // NaN is ignored and the 6 stays. For a negative size the test only asks that the result be
    // positive.
    cam.SetOrthographicSize(std::nanf(""));
    EXPECT_FLOAT_EQ(cam.OrthographicSize(), 6.0f);
    cam.SetOrthographicSize(-2.0f);
    EXPECT_GT(cam.OrthographicSize(), 0.0f);
    EXPECT_TRUE(std::isfinite(cam.ScreenToWorld({1.0f, 1.0f}).x));
}

TEST(Camera2D, ViewProjectionMapsTheViewRectToClipSpace) {
    Camera2D cam;
    // Aspect 2 at size 2 gives a view of 8 x 4 units around (3, 1), from (-1, -1) to (7, 3); those
    // corners must land on -1 and 1 in clip space.
    cam.SetViewport(400, 200);
    cam.SetOrthographicSize(2.0f);
    cam.position = {3.0f, 1.0f, -10.0f};
    const glm::mat4 vp = cam.ViewProjection();
    const Rect2 r = cam.ViewRect();
    const glm::vec4 lo = vp * glm::vec4(r.min, 0.0f, 1.0f);
    // The camera is at z = -10 and looks along +z, so z = 5 is 15 units in front of it.
    const glm::vec4 hi = vp * glm::vec4(r.max, 5.0f, 1.0f);
    EXPECT_NEAR(lo.x, -1.0f, 1e-5f);
    EXPECT_NEAR(lo.y, -1.0f, 1e-5f);
    EXPECT_NEAR(hi.x, 1.0f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
    EXPECT_LT(std::abs(hi.z), 1.0f);  // items in front of the camera are not clipped
}

}  // namespace
}  // namespace vl
