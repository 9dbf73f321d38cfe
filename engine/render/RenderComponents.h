#pragma once
// Drawing on scene objects: sprite renderers, sorting groups and orthographic cameras over the
// process-wide sprite world. Authored fields are copied into the drawing items once per
// rendered frame (and on demand for bounds), so code may set them directly.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteWorld.h"
#include "engine/render/Texture.h"

namespace vl {

class Material;
class SpriteRenderer;
class SortingGroup;
class Camera;

class Graphics {
  public:
    static SpriteWorld& Sprites();
    static SortingLayers& Layers();
    static AssetCache& Assets();
    // Reads the sorting layers of this content folder (or of `fallback` when it has none)
    // and empties the asset cache.
    static void SetContentRoot(const std::string& root, const std::string& fallback = {});
    // Copies every renderer's fields and moved transforms into its drawing item.
    static void SyncRenderers();
    static void RegisterTypes();

    // Screen capture: a request is served after the frame is rendered (a window front end
    // renders it again at `factor` times the size into a PNG). Where nothing renders the
    // request fails with an error line. A second request in one frame replaces the first.
    static void RequestCapture(std::string path, int factor);
    static bool TakeCaptureRequest(std::string& path, int& factor);
    // Set by the front end; answers whether a capture can be served at all.
    static void SetCanCapture(bool can);
    static bool CanCapture();

  private:
    friend class SpriteRenderer;
    friend class SortingGroup;
    friend class Camera;
    static std::vector<SpriteRenderer*>& Renderers();
    static std::vector<SortingGroup*>& Groups();
    static std::vector<Camera*>& Cameras();
};

// A text field that counts its assignments, so that a reader can tell it changed without
// comparing the text. Reads as a const std::string&.
class WatchedString {
  public:
    WatchedString() = default;
    WatchedString(std::string s) : value_(std::move(s)) {}
    WatchedString(const char* s) : value_(s) {}
    WatchedString(const WatchedString& o) : value_(o.value_) {}
    WatchedString& operator=(const WatchedString& o) { return Assign(o.value_); }
    WatchedString& operator=(std::string s) {
        value_ = std::move(s);
        ++version_;
        return *this;
    }
    WatchedString& operator=(const char* s) { return Assign(s); }

    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const std::string& str() const { return value_; }
    const char* c_str() const { return value_.c_str(); }
    bool empty() const { return value_.empty(); }
    std::size_t size() const { return value_.size(); }
    // Grows with every assignment (a same-text assignment included).
    std::uint32_t version() const { return version_; }

    friend bool operator==(const WatchedString& a, std::string_view b) { return a.value_ == b; }
    friend std::ostream& operator<<(std::ostream& os, const WatchedString& s) {
        return os << s.value_;
    }

  private:
    WatchedString& Assign(std::string_view s) {
        value_.assign(s);
        ++version_;
        return *this;
    }
    std::string value_;
    std::uint32_t version_ = 0;
};

template <>
struct Codec<WatchedString> {
    static bool Read(const Json& j, WatchedString& v, LoadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const WatchedString& v, SaveContext&) { return v.str(); }
    static void Copy(WatchedString& d, const WatchedString& s, CopyContext&) { d = s; }
    static void Hash(const WatchedString& v, Hasher& h) { h.Str(v.str()); }
};

class SpriteRenderer : public Behaviour {
    VL_TYPE(SpriteRenderer, Behaviour)
  public:
    WatchedString sprite;  // "art/atlas.png#name"; empty draws nothing
    Color color;
    bool flipX = false;
    bool flipY = false;
    WatchedString sortingLayerName = "Default";
    int sortingOrder = 0;

    SpriteRenderer();
    ~SpriteRenderer() override;
    static void Reflect(TypeBuilder<SpriteRenderer>& b);

    // A sprite chosen by code (an animator's frame); overrides the authored path.
    void SetSprite(std::shared_ptr<const Sprite> s);
    const std::shared_ptr<const Sprite>& currentSprite();
    void SetColor(const Color& c) { color = c; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    int sortingLayerID() const;

    Bounds3 bounds();        // world space, current
    Bounds3 localBounds();   // in the object's space
    bool isVisible() const;  // drawn and inside the camera's view last rendered frame
    SpriteHandle item() const { return item_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Graphics;
    void Sync(bool force);
    void Sync(SpriteWorld& world, bool force);
    SpriteHandle item_;
    // The object's transform (fixed for its life) and whether the renderer is active and
    // enabled (kept by OnEnable and OnDisable): a sync of many renderers reads neither
    // through the scene object, whose memory is elsewhere.
    Transform* transform_ = nullptr;
    bool live_ = false;
    std::shared_ptr<const Sprite> resolved_;
    bool codeSprite_ = false;
    // What the item was last brought up to date with: the fields' assignment counts, the
    // transform's version and the hierarchy's change count (the sorting group above).
    uint32_t seenSpritePath_ = 0xffffffffu;
    uint32_t seenLayerName_ = 0xffffffffu;
    int layerId_ = 0;
    uint32_t seenVersion_ = 0xffffffffu;
    uint64_t seenHierarchy_ = ~0ull;
    SortGroupHandle group_;
    size_t registryIndex_ = 0;
};

class SortingGroup : public Behaviour {
    VL_TYPE(SortingGroup, Behaviour)
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    ~SortingGroup() override;
    static void Reflect(TypeBuilder<SortingGroup>& b);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    SortGroupHandle handle() const { return enabled_ ? handle_ : SortGroupHandle{}; }

  private:
    friend class Graphics;
    SortGroupHandle handle_;
    bool enabled_ = false;
    size_t registryIndex_ = 0;
};

class Camera : public Behaviour {
    VL_TYPE(Camera, Behaviour)
  public:
    float orthographicSize = 5;
    Color backgroundColor{0.12f, 0.14f, 0.18f, 1};
    int depth = 0;
    // The full-screen pass this camera's picture goes through; none draws it directly.
    std::shared_ptr<Material> postMaterial;

    ~Camera() override;
    static void Reflect(TypeBuilder<Camera>& b);
    void OnEnable() override;
    void OnDisable() override;

    // The enabled camera on an object tagged "MainCamera", else the first enabled camera.
    static Camera* main();
    // The camera's math, brought up to date with its transform and the screen size.
    Camera2D& Math();
    float aspect() { return Math().Aspect(); }
    Vec3 ScreenToWorldPoint(Vec2 screenPx) { return Math().ScreenToWorld(screenPx); }
    Vec2 WorldToScreenPoint(const Vec3& p) { return Math().WorldToScreen(p); }
    Vec2 WorldToViewportPoint(const Vec3& p) { return Math().WorldToViewport(p); }
    Ray ScreenPointToRay(Vec2 screenPx) { return Math().ScreenPointToRay(screenPx); }
    void SetOrthographicSize(float s);

  private:
    Camera2D math_;
    bool listed_ = false;
};

}  // namespace vl
