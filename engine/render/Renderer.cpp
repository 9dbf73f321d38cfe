/*
 * Draws batched sprites with OpenGL, optionally sends the picture through a full-screen material,
 * and can write the same view to a PNG. Render picks the destination and finds out whether it has
 * depth, then RenderScene builds the batches, uploads them and issues the draws; Capture is Render
 * into an enlarged target followed by a read-back. GL objects belong to the context generation
 * they were made in, and the methods check it before they draw, read or delete. Vertex buffers and
 * offscreen targets are kept between frames and replaced when their size no longer fits. The steps
 * share GL's binding state, so their order matters.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace vl {

namespace {
const char* kRendererContext = "renderer";
// GL names mean something only in the context that made them. After a new context the same number
// may belong to another object, so a stale generation must block both use and deletion.
bool Current(std::uint32_t generation) {
    return gl::Loaded() && generation == gl::Generation();
}
}  // namespace

// ---------------------------------------------------------------- RenderTarget

std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height) {
    if (!gl::Loaded() || width <= 0 || height <= 0) {
        Log::Write(LogLevel::Error,
                   "cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                       " render target",
                   kRendererContext);
        return nullptr;
    }
    const auto& g = gl::Api();
    auto t = std::make_unique<RenderTarget>(Private{});
    t->width_ = width;
    t->height_ = height;
    // Set before anything can fail: on the early return below, the destructor deletes the
    // half-built objects only if this generation matches.
    t->generation_ = gl::Generation();
    g.GenTextures(1, &t->texture_);
    g.BindTexture(GL_TEXTURE_2D, t->texture_);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // the first clear or draw.
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest: a pass at the same size then maps every pixel to itself exactly.
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.GenFramebuffers(1, &t->fbo_);
    g.BindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture_, 0);
    g.GenRenderbuffers(1, &t->depth_);
    g.BindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    g.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    g.BindRenderbuffer(GL_RENDERBUFFER, 0);
    g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    GLenum status = g.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Depth is an optimisation: a target without it still draws correctly.
        g.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        // Detaching comes first, then the delete. Setting depth_ to 0 is what makes HasDepth()
        // answer false, so the renderer draws without a depth test here.
        g.DeleteRenderbuffers(1, &t->depth_);
        t->depth_ = 0;
        status = g.CheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Write(LogLevel::Error,
                   "render target " + std::to_string(width) + "x" + std::to_string(height) +
                       " incomplete (status " + std::to_string(status) + ")",
                   kRendererContext);
        // Dropping `t` runs the destructor, which frees the texture, the framebuffer and any
        // renderbuffer left.
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    if (!Current(generation_)) return;
    const auto& g = gl::Api();
    if (fbo_) g.DeleteFramebuffers(1, &fbo_);
    if (depth_) g.DeleteRenderbuffers(1, &depth_);
    if (texture_) g.DeleteTextures(1, &texture_);
}

bool RenderTarget::ReadPixels(std::vector<std::uint8_t>& out) const {
    if (!Current(generation_)) return false;
    const auto& g = gl::Api();
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    out.resize(row * height_);
    g.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Rows must be packed without padding to fit `out`. With an alignment of 8, a row of 3 pixels
    // (12 bytes) would take 16 and run past the end of the buffer.
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
    // and row 2 stays where it is.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = &out[y * row];
        std::uint8_t* b = &out[(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return true;
}

// Converts y from top-down to GL's bottom-up rows: in a target 100 high, y = 0 reads GL row 99.
// Bytes 255, 128, 0, 255 come back as 0xFF8000FF. A result of 0 can also be a real, fully
// transparent black pixel.
std::uint32_t RenderTarget::ReadPixel(int x, int y) const {
    if (!Current(generation_) || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const auto& g = gl::Api();
    std::uint8_t p[4] = {0, 0, 0, 0};
    g.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    g.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g.ReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// ---------------------------------------------------------------- Renderer

std::unique_ptr<Renderer> Renderer::Create(std::string shaderDir) {
    if (!gl::Loaded()) {
        Log::Write(LogLevel::Error, "renderer needs an OpenGL context (create a window first)",
                   kRendererContext);
        return nullptr;
    }
    const auto& g = gl::Api();
    auto r = std::make_unique<Renderer>(Private{});
    r->shaderDir_ = std::move(shaderDir);
    r->generation_ = gl::Generation();
    // LoadShader falls back to built-in sources when the files cannot be used, so sprites and text
    // can be drawn without any shader files.
    r->spriteMaterial_ =
        std::make_shared<Material>(r->LoadShader("sprite", ShaderRole::Sprite), "sprite");
    r->textMaterial_ = std::make_shared<Material>(r->LoadShader("text", ShaderRole::Text), "text");

    g.GenVertexArrays(1, &r->vao_);
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes. The full-screen triangle uses this one.
    g.GenVertexArrays(1, &r->emptyVao_);
    g.GenBuffers(1, &r->vbo_);
    g.GenBuffers(1, &r->ebo_);
    g.BindVertexArray(r->vao_);
    g.BindBuffer(GL_ARRAY_BUFFER, r->vbo_);
    // The element buffer binding is stored in the bound vertex array, so this must come after vao_
    // is bound. The array buffer binding is not stored there; each attribute pointer captures it
    // instead.
    g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo_);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    // Locations 0, 1 and 2 must match the layout numbers in the built-in sprite vertex source, and
    // in any .vert file that replaces it.
    g.EnableVertexAttribArray(0);
    g.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
    g.EnableVertexAttribArray(1);
    g.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
    g.EnableVertexAttribArray(2);
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    g.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
    g.BindVertexArray(0);
    return r;
}

Renderer::~Renderer() {
    // The targets check the generation themselves, so they can be released before the test below.
    sceneTarget_.reset();
    captureTarget_.reset();
    if (!Current(generation_)) return;
    const auto& g = gl::Api();
    g.DeleteBuffers(1, &vbo_);
    g.DeleteBuffers(1, &ebo_);
    g.DeleteVertexArrays(1, &vao_);
    g.DeleteVertexArrays(1, &emptyVao_);
}

std::shared_ptr<Shader> Renderer::LoadShader(const std::string& name, ShaderRole role) {
    return Shader::Load(shaderDir_, name, role);
}

std::shared_ptr<Material> Renderer::CreateMaterial(const std::string& shaderName, ShaderRole role) {
    return std::make_shared<Material>(LoadShader(shaderName, role), shaderName);
}

// Sends the batcher's current quads to the GPU, so Build must have run first. It leaves vao_
// bound, and the draws in RenderScene rely on that.
void Renderer::UploadGeometry() {
    const auto& g = gl::Api();
    const std::size_t quads = batcher_.QuadCount();
    g.BindVertexArray(vao_);
    g.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (quads > vboQuads_) {
        // Grow by doubling; the buffer is kept and rewritten in place every frame.
        vboQuads_ = std::max<std::size_t>(quads, vboQuads_ * 2);
        g.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboQuads_ * 4 * sizeof(SpriteVertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    if (quads > 0) {
        g.BufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(quads * 4 * sizeof(SpriteVertex)),
                        batcher_.Vertices().data());
    }
    // Indices depend only on the quad's number, so they are written again only when the buffer
    // grows. Quad 1 starts at vertex 4 and gets 4, 5, 6, 6, 7, 4: two triangles sharing the
    // diagonal from 4 to 6.
    if (quads > eboQuads_) {
        eboQuads_ = std::max<std::size_t>(quads, eboQuads_ * 2);
        indices_.resize(eboQuads_ * 6);
        for (std::size_t q = 0; q < eboQuads_; ++q) {
            const auto v = static_cast<std::uint32_t>(q * 4);
            const std::uint32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
            std::memcpy(&indices_[q * 6], quad, sizeof(quad));
        }
        g.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                     indices_.data(), GL_STATIC_DRAW);
    }
}

// Asks the driver once and keeps the answer. Fewer than 16 bits counts as no depth at all. The
// query leaves the window's framebuffer bound, so it has to run before RenderScene binds its own.
bool Renderer::ScreenHasDepth() {
    if (screenDepth_ < 0) {
        const auto& g = gl::Api();
        GLint bits = 0;
        g.BindFramebuffer(GL_FRAMEBUFFER, 0);
        g.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        while (g.GetError() != GL_NO_ERROR) bits = 0;  // no answer: assume none
        screenDepth_ = bits;
    }
    return screenDepth_ >= 16;
}

// The sprites go to `framebuffer`. With a `pass`, that must be sceneTarget_'s framebuffer, because
// the pass samples sceneTarget_ and writes to `passFramebuffer`. `drawSize` is in real pixels,
// while `screenSize` gives the units of screen-space items and clips.
void Renderer::RenderScene(SpriteWorld& world, const Camera2D& camera, PixelSize drawSize,
                           glm::vec2 screenSize, unsigned framebuffer, bool depth, Material* pass,
                           unsigned passFramebuffer) {
    const auto& g = gl::Api();
    batcher_.Build(world, camera, screenSize, depth);
    stats_ = batcher_.Stats();
    // Counted afresh in `draw`, so batches skipped for want of a shader are left out and the pass
    // is included.
    stats_.drawCalls = 0;
    UploadGeometry();

    g.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    g.Viewport(0, 0, drawSize.width, drawSize.height);
    g.Disable(GL_DEPTH_TEST);
    g.Disable(GL_CULL_FACE);
    // A clear obeys the scissor box, so a test left on would clear only part of the picture.
    g.Disable(GL_SCISSOR_TEST);
    g.ClearColor(camera.background.r, camera.background.g, camera.background.b,
                 camera.background.a);
    const bool opaque = depth && !batcher_.OpaqueBatches().empty();
    if (opaque) {
        // A depth clear does nothing while depth writes are masked off, so the mask is opened
        // first.
        g.DepthMask(GL_TRUE);
        g.ClearDepth(1.0);
        g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        g.Clear(GL_COLOR_BUFFER_BIT);
    }
    g.ActiveTexture(GL_TEXTURE0);

    const glm::mat4 worldProj = camera.ViewProjection();
    const glm::mat4 screenProj = ScreenProjection(screenSize.x, screenSize.y);
    // These three remember the state set by the last batch and carry over from the opaque loop to
    // the blended one. The null material forces a full setup on the first draw; clip 0 matches the
    // scissor test being off.
    Material* lastMaterial = nullptr;
    DrawSpace lastSpace = DrawSpace::World;
    std::uint16_t lastClip = 0;
    // Clip rectangles are in screen pixels; a capture draws the screen larger.
    const float clipSx = static_cast<float>(drawSize.width) / std::max(screenSize.x, 1.0f);
    const float clipSy = static_cast<float>(drawSize.height) / std::max(screenSize.y, 1.0f);
    auto draw = [&](const SpriteBatch& b) {
        Material* m = b.material;
        // Without a material of its own, a batch is drawn by texture format: R8 holds one channel,
        // which the text shader reads as coverage.
        if (!m) {
            m = b.texture->Format() == TextureFormat::R8 ? textMaterial_.get()
                                                         : spriteMaterial_.get();
        }
        if (!m->GetShader()) return;
        if (m != lastMaterial || b.space != lastSpace) {
            // Apply makes the program current, and the uniform calls below act on the current
            // program, so it must come first. A change of space alone also needs this, since the
            // projection differs.
            m->Apply();
            const Shader& s = *m->GetShader();
            const int vp = s.Uniform("uViewProj");
            if (vp >= 0) {
                const glm::mat4& p = b.space == DrawSpace::World ? worldProj : screenProj;
                g.UniformMatrix4fv(vp, 1, GL_FALSE, &p[0][0]);
            }
            const int tex = s.Uniform("_MainTex");
            if (tex >= 0) g.Uniform1i(tex, 0);
            lastMaterial = m;
            lastSpace = b.space;
        }
        if (b.clip != lastClip) {
            const Rect2* r = world.Clips().Get(b.clip);
            if (r) {
                // Pixel edges: the rectangle rounded to the pixels whose centres it holds.
                const int x0 = static_cast<int>(std::lround(r->min.x * clipSx));
                const int x1 = static_cast<int>(std::lround(r->max.x * clipSx));
                const int y0 = static_cast<int>(std::lround(r->min.y * clipSy));
                const int y1 = static_cast<int>(std::lround(r->max.y * clipSy));
                g.Enable(GL_SCISSOR_TEST);
                // GL measures the scissor box from the bottom. A clip from y = 10 to 30 at a
                // factor of 2 in a picture 1440 high spans 20 to 60, so the box starts at 1380 and
                // is 40 high. A reversed rectangle becomes empty, as a negative size is a GL
                // error.
                g.Scissor(x0, drawSize.height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
            } else {
                g.Disable(GL_SCISSOR_TEST);
            }
            lastClip = b.clip;
        }
        g.BindTexture(GL_TEXTURE_2D, b.texture->GlName());
        // The last argument is a byte offset into the index buffer: quad 10 starts at 10 * 6 * 4 =
        // 240.
        g.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.firstQuad) * 6 *
                                                     sizeof(std::uint32_t)));
        ++stats_.drawCalls;
    };
    if (opaque) {
        // Opaque art front to back, unblended: each pixel is shaded once by the nearest
        // opaque sprite. Blended art then follows back to front, kept from what opaque art
        // in front of it hides.
        g.Enable(GL_DEPTH_TEST);
        g.DepthFunc(GL_LESS);
        g.Disable(GL_BLEND);
        for (const SpriteBatch& b : batcher_.OpaqueBatches()) draw(b);
        // Blended sprites still test against opaque depth but write none, so they cannot hide one
        // another.
        g.DepthMask(GL_FALSE);
    }
    g.Enable(GL_BLEND);
    // Alpha has its own source factor so that coverage adds up in the target: 0.5 over 0.5 gives
    // 0.75, where the colour factors would give 0.5.
    g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const SpriteBatch& b : batcher_.Batches()) draw(b);
    if (opaque) {
        g.Disable(GL_DEPTH_TEST);
        g.DepthMask(GL_TRUE);
    }
    g.Disable(GL_SCISSOR_TEST);
    g.BindVertexArray(0);

    if (pass && sceneTarget_) {
        g.BindFramebuffer(GL_FRAMEBUFFER, passFramebuffer);
        g.Viewport(0, 0, drawSize.width, drawSize.height);
        // The triangle covers the whole viewport and replaces what was there, so the destination
        // needs neither a clear nor blending.
        g.Disable(GL_BLEND);
        pass->Apply();
        if (pass->GetShader()) {
            const int tex = pass->GetShader()->Uniform("_MainTex");
            if (tex >= 0) g.Uniform1i(tex, 0);
        }
        g.BindTexture(GL_TEXTURE_2D, sceneTarget_->ColorTexture());
        g.BindVertexArray(emptyVao_);
        g.DrawArrays(GL_TRIANGLES, 0, 3);
        g.BindVertexArray(0);
        ++stats_.drawCalls;
    }
    g.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Render(SpriteWorld& world, Camera2D& camera, PixelSize size, RenderTarget* target,
                      Material* pass) {
    const PixelSize draw = target ? PixelSize{target->Width(), target->Height()} : size;
    // Reset before the early return, so a frame that draws nothing reports empty statistics.
    stats_ = FrameStats{};
    if (draw.Empty() || !Current(generation_)) return;
    camera.SetViewport(draw.width, draw.height);
    const unsigned dest = target ? target->Framebuffer() : 0u;
    // A pass that would copy the picture unchanged costs a full-screen fill for nothing.
    if (pass && pass->IsNeutral()) pass = nullptr;
    if (pass) {
        // A target of another size would be resampled by the pass, so it is made anew when the
        // drawing size changes.
        if (!sceneTarget_ || sceneTarget_->Width() != draw.width ||
            sceneTarget_->Height() != draw.height) {
            sceneTarget_ = RenderTarget::Create(draw.width, draw.height);
        }
        if (!sceneTarget_) pass = nullptr;  // logged; draw straight to the destination
    }
    // Screen-space units follow `size`, not the target: a size of 1280x720 into a 2560x1440 target
    // still lays out on 1280x720. An empty size uses the target's own.
    const glm::vec2 screen(static_cast<float>(size.Empty() ? draw.width : size.width),
                           static_cast<float>(size.Empty() ? draw.height : size.height));
    // Depth must be that of the framebuffer the sprites are drawn to, which with a pass is the
    // scene target and not the destination.
    const bool depth =
        pass ? sceneTarget_->HasDepth() : (target ? target->HasDepth() : ScreenHasDepth());
    RenderScene(world, camera, draw, screen, pass ? sceneTarget_->Framebuffer() : dest, depth, pass,
                dest);
}

bool Renderer::Capture(SpriteWorld& world, const Camera2D& camera, PixelSize size, int factor,
                       Material* pass, const std::string& path) {
    if (factor < 1 || size.Empty() || !Current(generation_)) {
        Log::Write(LogLevel::Error,
                   "screen capture to " + path +
                       " failed: needs a context, a size and a factor of 1 or more",
                   path);
        return false;
    }
    const int w = size.width * factor, h = size.height * factor;
    if (!captureTarget_ || captureTarget_->Width() != w || captureTarget_->Height() != h)
        captureTarget_ = RenderTarget::Create(w, h);
    if (!captureTarget_) {
        Log::Write(LogLevel::Error, "screen capture to " + path + " failed: no render target",
                   path);
        return false;
    }
    // Render sets the camera's viewport to the enlarged size; the copy keeps that away from the
    // caller's camera.
    Camera2D cam = camera;
    Render(world, cam, size, captureTarget_.get(), pass);
    std::vector<std::uint8_t> pixels;
    if (!captureTarget_->ReadPixels(pixels)) {
        Log::Write(LogLevel::Error, "screen capture to " + path + " failed: read-back", path);
        return false;
    }
    // The surface borrows `pixels` without copying, so the vector must outlive it. RGBA32 means
    // bytes in the order R, G, B, A on either endianness, as ReadPixels delivers them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Write(LogLevel::Error, "screen capture to " + path + " failed: " + SDL_GetError(),
                   path);
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::Write(LogLevel::Error, "screen capture to " + path + " failed: " + SDL_GetError(),
                   path);
        return false;
    }
    return true;
}

}  // namespace vl
