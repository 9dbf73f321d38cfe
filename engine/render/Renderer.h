#pragma once
// GL submission of the batched sprite world, offscreen render targets, the full-screen
// pass after the camera, and screen capture to PNG.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera2D.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteBatcher.h"
#include "engine/render/SpriteWorld.h"
#include "engine/render/Window.h"

namespace vl {

// An offscreen framebuffer with one RGBA8 colour texture.
class RenderTarget {
  public:
    // Null (with an error line) when the size is empty or the framebuffer is incomplete.
    static std::unique_ptr<RenderTarget> Create(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Framebuffer() const { return fbo_; }
    bool HasDepth() const { return depth_ != 0; }
    unsigned ColorTexture() const { return texture_; }

    // RGBA rows from the top of the image.
    bool ReadPixels(std::vector<std::uint8_t>& out) const;
    // 0xRRGGBBAA of one pixel, y from the top; 0 outside.
    std::uint32_t ReadPixel(int x, int y) const;

  private:
    struct Private {
        explicit Private() = default;
    };

  public:
    explicit RenderTarget(Private) {}

  private:
    int width_ = 0;
    int height_ = 0;
    unsigned fbo_ = 0;
    unsigned texture_ = 0;
    unsigned depth_ = 0;  // renderbuffer; 0 when the driver gave none
    std::uint32_t generation_ = 0;
};

class Renderer {
  public:
    // Needs a current GL context (create a Window first); null with an error otherwise.
    // Shaders are looked up in `shaderDir` (content/shaders).
    static std::unique_ptr<Renderer> Create(std::string shaderDir);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    std::shared_ptr<Shader> LoadShader(const std::string& name,
                                       ShaderRole role = ShaderRole::FullScreen);
    std::shared_ptr<Material> CreateMaterial(const std::string& shaderName,
                                             ShaderRole role = ShaderRole::FullScreen);

    // Draws `world` as `camera` sees it into `target`, or into the window's framebuffer of
    // `size` pixels when `target` is null. The camera's viewport is set to that size. With
    // a `pass` material the scene goes to an offscreen texture first and reaches the
    // destination through the pass (its shader samples `_MainTex`). An empty size draws
    // nothing.
    void Render(SpriteWorld& world, Camera2D& camera, PixelSize size,
                RenderTarget* target = nullptr, Material* pass = nullptr);

    // Renders the frame again at `factor` × `size` into an offscreen target, reads it back
    // and writes a PNG. Screen-space items scale with the factor. False (with an error
    // naming the path) on any failure.
    bool Capture(SpriteWorld& world, const Camera2D& camera, PixelSize size, int factor,
                 Material* pass, const std::string& path);

    // Sprite batches plus the pass of the last Render.
    const FrameStats& LastFrame() const { return stats_; }
    const SpriteBatcher& Batcher() const { return batcher_; }
    const std::shared_ptr<Material>& SpriteMaterial() const { return spriteMaterial_; }
    const std::shared_ptr<Material>& TextMaterial() const { return textMaterial_; }

  private:
    struct Private {
        explicit Private() = default;
    };

  public:
    explicit Renderer(Private) {}

  private:
    void RenderScene(SpriteWorld& world, const Camera2D& camera, PixelSize drawSize,
                     glm::vec2 screenSize, unsigned framebuffer, bool depth, Material* pass,
                     unsigned passFramebuffer);
    bool ScreenHasDepth();
    void UploadGeometry();

    std::string shaderDir_;
    SpriteBatcher batcher_;
    FrameStats stats_;
    std::shared_ptr<Material> spriteMaterial_;
    std::shared_ptr<Material> textMaterial_;
    std::unique_ptr<RenderTarget> sceneTarget_;
    std::unique_ptr<RenderTarget> captureTarget_;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, emptyVao_ = 0;
    std::size_t vboQuads_ = 0;
    std::size_t eboQuads_ = 0;
    std::vector<std::uint32_t> indices_;
    std::uint32_t generation_ = 0;
    int screenDepth_ = -1;  // depth bits of the window's framebuffer; -1 until asked
};

}  // namespace vl
