/*
 * Converts points between screen pixels, the 0..1 viewport and world units, and builds the drawing
 * matrices. Screen conversions pass through the viewport ones, which is where y flips between down
 * and up. The conversions and ViewRect use the same half extents, size_ * Aspect() and size_, so
 * picked points match what ViewProjection draws.
 */
#include "engine/render/Camera2D.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace vl {

namespace {
constexpr float kMinSize = 1e-4f;
}

void Camera2D::SetOrthographicSize(float size) {
    // NaN and infinity keep the previous size; finite values at or below the floor become 1e-4, so
    // WorldToViewport does not divide by zero.
    size_ =
        (std::isfinite(size) && size > kMinSize) ? size : (std::isfinite(size) ? kMinSize : size_);
}

void Camera2D::SetViewport(int widthPx, int heightPx) {
    width_ = widthPx;
    height_ = heightPx;
}

float Camera2D::Aspect() const {
    if (width_ <= 0 || height_ <= 0) return 1.0f;
    return static_cast<float>(width_) / static_cast<float>(height_);
}

glm::vec3 Camera2D::ViewportToWorld(glm::vec2 v) const {
    const float halfH = size_;
    const float halfW = size_ * Aspect();
    // With size 5 and a 200 x 100 viewport halfW is 10, so v.x = 0.75 lies 5 units right of the
    // camera.
    return {position.x + (v.x * 2.0f - 1.0f) * halfW, position.y + (v.y * 2.0f - 1.0f) * halfH,
            position.z};
}

glm::vec2 Camera2D::WorldToViewport(glm::vec3 w) const {
    const float halfH = size_;
    const float halfW = size_ * Aspect();
    return {((w.x - position.x) / halfW + 1.0f) * 0.5f, ((w.y - position.y) / halfH + 1.0f) * 0.5f};
}

glm::vec3 Camera2D::ScreenToWorld(glm::vec2 s) const {
    return ViewportToWorld({s.x / SafeWidth(), 1.0f - s.y / SafeHeight()});
}

glm::vec2 Camera2D::WorldToScreen(glm::vec3 w) const {
    const glm::vec2 v = WorldToViewport(w);
    return {v.x * SafeWidth(), (1.0f - v.y) * SafeHeight()};
}

Ray Camera2D::ScreenPointToRay(glm::vec2 s) const {
    return {ScreenToWorld(s), {0.0f, 0.0f, 1.0f}};
}

Rect2 Camera2D::ViewRect() const {
    const glm::vec2 half(size_ * Aspect(), size_);
    const glm::vec2 c(position.x, position.y);
    return {c - half, c + half};
}

glm::mat4 Camera2D::ViewProjection() const {
    const Rect2 r = ViewRect();
    // Depth is not used for ordering (the sort decides), so a wide range is enough.
    glm::mat4 proj = glm::ortho(r.min.x, r.max.x, r.min.y, r.max.y, -1000.0f, 1000.0f);
    // The ortho bounds already contain the camera's x and y, so only z is shifted here.
    return glm::translate(proj, glm::vec3(0.0f, 0.0f, -position.z));
}

glm::mat4 ScreenProjection(float widthPx, float heightPx) {
    const float w = widthPx > 0.0f ? widthPx : 1.0f;
    const float h = heightPx > 0.0f ? heightPx : 1.0f;
    // Bottom is h and top is 0, which makes y grow downwards.
    return glm::ortho(0.0f, w, h, 0.0f, -1000.0f, 1000.0f);
}

}  // namespace vl
