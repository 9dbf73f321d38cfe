#pragma once
// Orthographic 2D camera math. World: y up, the camera looks along +z. Screen: pixels from
// the top-left corner of the viewport, y down. Viewport: 0..1 from the bottom-left.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vl {

struct Rect2 {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Overlaps(const Rect2& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera2D {
  public:
    glm::vec3 position{0.0f, 0.0f, -10.0f};
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};

    // Half the view height in world units; kept above a tiny positive floor.
    float OrthographicSize() const { return size_; }
    void SetOrthographicSize(float size);

    // Viewport in pixels. An empty viewport (minimised window) is kept as given but the
    // math treats it as 1 × 1 so that nothing divides by zero.
    void SetViewport(int widthPx, int heightPx);
    int ViewportWidth() const { return width_; }
    int ViewportHeight() const { return height_; }
    // Width / height of the viewport; 1 for an empty viewport.
    float Aspect() const;

    glm::vec3 ScreenToWorld(glm::vec2 screenPx) const;  // z = camera z
    glm::vec2 WorldToScreen(glm::vec3 world) const;
    glm::vec2 WorldToViewport(glm::vec3 world) const;
    glm::vec3 ViewportToWorld(glm::vec2 viewport) const;
    // The ray through a screen point: from the camera plane along +z.
    Ray ScreenPointToRay(glm::vec2 screenPx) const;

    // World rectangle the camera sees.
    Rect2 ViewRect() const;
    // World to clip space (orthographic; z covers ±1000 units around the camera).
    glm::mat4 ViewProjection() const;

  private:
    float SafeWidth() const { return width_ > 0 ? static_cast<float>(width_) : 1.0f; }
    float SafeHeight() const { return height_ > 0 ? static_cast<float>(height_) : 1.0f; }
    float size_ = 5.0f;
    int width_ = 1;
    int height_ = 1;
};

// Clip-space matrix for screen-space drawing: pixels from the top-left, y down.
glm::mat4 ScreenProjection(float widthPx, float heightPx);

}  // namespace vl
