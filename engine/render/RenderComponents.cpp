/*
 * Holds the process-wide drawing state and the components that feed it. Renderers and sorting
 * groups create their sprite-world entry and list themselves in Awake, and leave both in their
 * destructors; cameras are listed only while enabled. Once per frame SyncRenderers writes the
 * group keys, then lets each renderer copy its changes into its item. Sorting layers and assets
 * follow the running world's content root until SetContentRoot fixes them.
 */
#include "engine/render/RenderComponents.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Screen.h"

namespace vl {

namespace {
struct GraphicsState {
    // Declared before sprites because the sprite world is built with a pointer to it, and members
    // are destroyed in reverse order.
    SortingLayers layers;
    std::unique_ptr<SpriteWorld> sprites;
    std::unique_ptr<AssetCache> assets = std::make_unique<AssetCache>("content");
    // Without an explicit content folder, assets and layers follow the running world's.
    bool explicitRoot = false;
    // The world root last loaded from; comparing against it keeps FollowWorldRoot cheap enough to
    // call on each access.
    std::string followedRoot;
    std::vector<SpriteRenderer*> renderers;
    std::vector<SortingGroup*> groups;
    std::vector<Camera*> cameras;
    // Set when a group is enabled, disabled or destroyed; the next SyncRenderers then forces every
    // renderer to look up its group again.
    bool groupsChanged = false;
    std::string capturePath;
    int captureFactor = 1;
    bool captureRequested = false;
    bool canCapture = false;
    GraphicsState() : sprites(std::make_unique<SpriteWorld>(&layers)) {}
};
GraphicsState& G() {
    // Built on first use, so callers do not depend on the initialisation order of statics in other
    // source files.
    static GraphicsState g;
    return g;
}
// Removes in constant time by moving the last entry into the gap, so order is lost and the caller
// must correct the moved entry's registryIndex_. Removing index 1 from [a, b, c] leaves [a, c],
// and c now needs index 1.
template <class T>
void SwapRemove(std::vector<T*>& v, T* item, size_t index) {
    if (index < v.size() && v[index] == item) {
        v[index] = v.back();
        v.pop_back();
    }
}
glm::vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
}  // namespace

namespace {
// A root without a layer file keeps the current layers but still gets a new asset cache. The old
// cache is destroyed, so a reference from Assets() must not be held across a change of world.
void FollowWorldRoot() {
    auto& g = G();
    if (g.explicitRoot) return;
    World* w = World::Current();
    if (!w || w->contentRoot() == g.followedRoot) return;
    g.followedRoot = w->contentRoot();
    const std::string rel = "/render/sorting-layers.json";
    if (FileExists(g.followedRoot + rel)) {
        g.layers = SortingLayers::Load(g.followedRoot + rel);
        g.sprites->SetLayers(&g.layers);
    }
    g.assets = std::make_unique<AssetCache>(g.followedRoot);
}
}  // namespace

SpriteWorld& Graphics::Sprites() {
    return *G().sprites;
}
SortingLayers& Graphics::Layers() {
    FollowWorldRoot();
    return G().layers;
}
AssetCache& Graphics::Assets() {
    FollowWorldRoot();
    return *G().assets;
}
std::vector<SpriteRenderer*>& Graphics::Renderers() {
    return G().renderers;
}
std::vector<SortingGroup*>& Graphics::Groups() {
    return G().groups;
}
std::vector<Camera*>& Graphics::Cameras() {
    return G().cameras;
}

void Graphics::SetContentRoot(const std::string& root, const std::string& fallback) {
    G().explicitRoot = true;
    const std::string rel = "/render/sorting-layers.json";
    const bool own = FileExists(root + rel);
    // The fallback is used only when it is given and root has no layer file; assets come from root
    // in either case.
    G().layers = SortingLayers::Load((own || fallback.empty() ? root : fallback) + rel);
    G().sprites->SetLayers(&G().layers);
    G().assets = std::make_unique<AssetCache>(root);
    for (SpriteRenderer* r : G().renderers) {
        // The complement of a version can never equal it (3 becomes 0xfffffffc), so the next sync
        // resolves the path and layer again.
        r->seenSpritePath_ = ~r->sprite.version();
        r->seenLayerName_ = ~r->sortingLayerName.version();
    }
}

void Graphics::RequestCapture(std::string path, int factor) {
    if (!G().canCapture) {
        Log::Write(LogLevel::Error, "cannot capture " + path + ": nothing is rendered in this run",
                   path);
        return;
    }
    G().capturePath = std::move(path);
    G().captureFactor = factor < 1 ? 1 : factor;
    G().captureRequested = true;
}

// Clears the request as it hands it over, so each is served once; without one the outputs are left
// untouched.
bool Graphics::TakeCaptureRequest(std::string& path, int& factor) {
    if (!G().captureRequested) return false;
    G().captureRequested = false;
    path = std::move(G().capturePath);
    factor = G().captureFactor;
    return true;
}

void Graphics::SetCanCapture(bool can) {
    G().canCapture = can;
}
bool Graphics::CanCapture() {
    return G().canCapture;
}

void Graphics::RegisterTypes() {
    SpriteRenderer::StaticType();
    SortingGroup::StaticType();
    Camera::StaticType();
}

void Graphics::SyncRenderers() {
    FollowWorldRoot();
    auto& g = G();
    // Groups go first so that the renderers' sort keys are set against up-to-date group keys. An
    // unknown layer name falls back to id 0.
    for (SortingGroup* sg : g.groups) {
        if (!g.sprites->Alive(sg->handle_)) continue;
        const int id = g.layers.IdOf(sg->sortingLayerName);
        g.sprites->SetGroupKey(sg->handle_, id < 0 ? 0 : id, sg->sortingOrder);
    }
    const bool force = g.groupsChanged;
    g.groupsChanged = false;
    // Renderers, their transforms and items lie in three places: fetch ahead into each.
    const std::vector<SpriteRenderer*>& rs = g.renderers;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        // The renderer itself is fetched eight ahead, so that four ahead its item_ and transform_
        // can be read without waiting for memory.
        if (i + 8 < rs.size()) __builtin_prefetch(rs[i + 8]);
        if (i + 4 < rs.size()) {
            g.sprites->Prefetch(rs[i + 4]->item_);
            rs[i + 4]->transform_->PrefetchWorld();
        }
        rs[i]->Sync(*g.sprites, force);
    }
}

// ---------------------------------------------------------------- SpriteRenderer
SpriteRenderer::SpriteRenderer() = default;

SpriteRenderer::~SpriteRenderer() {
    // An empty handle means Awake never ran, so there is nothing to unlist.
    if (item_) {
        G().sprites->Destroy(item_);
        SwapRemove(G().renderers, this, registryIndex_);
        // If this was the last entry, its index now equals the size and no other renderer moved.
        if (registryIndex_ < G().renderers.size())
            G().renderers[registryIndex_]->registryIndex_ = registryIndex_;
    }
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& b) {
    b.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
    b.Method("SetSortingOrder", &SpriteRenderer::SetSortingOrder);
}

void SpriteRenderer::Awake() {
    transform_ = transform();
    SpriteItem it;
    // The item starts disabled and live_ is still false, so the sync below fills it in without
    // showing it before OnEnable.
    it.enabled = false;
    item_ = G().sprites->Create(it);
    registryIndex_ = G().renderers.size();
    G().renderers.push_back(this);
    Sync(true);
}

void SpriteRenderer::OnEnable() {
    live_ = true;
    Sync(true);
}
void SpriteRenderer::OnDisable() {
    live_ = false;
    // Hides the item at once instead of waiting for the next sync.
    if (SpriteItem* it = G().sprites->Edit(item_, SpriteChange::Bounds)) it->enabled = false;
}

void SpriteRenderer::SetSprite(std::shared_ptr<const Sprite> s) {
    // From here on Sync ignores the authored path, even when s is null; nothing sets this back.
    codeSprite_ = true;
    resolved_ = std::move(s);
    // Compares before editing, so setting the same frame again does not mark the bounds as
    // changed.
    if (SpriteItem* it = G().sprites->Get(item_); it && it->sprite != resolved_) {
        G().sprites->Edit(item_, SpriteChange::Bounds)->sprite = resolved_;
    }
}

const std::shared_ptr<const Sprite>& SpriteRenderer::currentSprite() {
    Sync(false);
    return resolved_;
}

int SpriteRenderer::sortingLayerID() const {
    // Looks up the current name rather than the cached layerId_, so the answer is right even
    // before the next sync.
    const int id = Graphics::Layers().IdOf(sortingLayerName);
    return id < 0 ? 0 : id;
}

void SpriteRenderer::Sync(bool force) {
    Sync(*G().sprites, force);
}

// Brings the item up to date by comparing version counters with the values seen last time, which
// avoids string compares and matrix work for unchanged renderers. With force the counters are
// ignored.
void SpriteRenderer::Sync(SpriteWorld& world, bool force) {
    // Colour and the fields compared below change neither the box nor the order unless
    // they differ, so the item is only marked for what did change.
    SpriteItem* it = world.Edit(item_, SpriteChange::None);
    if (!it) return;
    bool bounds = false;
    if (!codeSprite_ && (force || sprite.version() != seenSpritePath_)) {
        seenSpritePath_ = sprite.version();
        resolved_ = sprite.empty() ? nullptr : Graphics::Assets().GetSprite(sprite);
    }
    if (it->sprite != resolved_) {
        it->sprite = resolved_;
        bounds = true;
    }
    it->color = ToVec4(color);
    const bool enabled = live_ && this->enabled() && !IsDestroyed();
    if (it->flipX != flipX || it->flipY != flipY || it->enabled != enabled) {
        it->flipX = flipX;
        it->flipY = flipY;
        it->enabled = enabled;
        bounds = true;
    }
    if (force || sortingLayerName.version() != seenLayerName_) {
        seenLayerName_ = sortingLayerName.version();
        const int id = Graphics::Layers().IdOf(sortingLayerName.str());
        // Warns when the name is assigned or the sync is forced, not on every frame.
        if (id < 0)
            Log::Warning("no sorting layer " + sortingLayerName.str() + "; drawing in Default",
                         gameObject());
        layerId_ = id < 0 ? 0 : id;
    }
    Transform* t = transform_;
    if (force || t->version() != seenVersion_) {
        seenVersion_ = t->version();
        it->world = t->localToWorldMatrix();
        bounds = true;
    }
    // The sorting group above is looked up again only when some hierarchy changed.
    if (force || Transform::hierarchyChangeCount() != seenHierarchy_) {
        seenHierarchy_ = Transform::hierarchyChangeCount();
        auto* sg = gameObject()->GetComponentInParent<SortingGroup>();
        // A disabled group returns an empty handle, the same as having no group; the search does
        // not go on to an enabled group further up.
        group_ = sg ? sg->handle() : SortGroupHandle{};
    }
    // Sprite, flip, enabled and matrix changes are gathered into a single mark.
    if (bounds) world.Mark(item_, SpriteChange::Bounds);
    world.SetSortKey(*it, item_, layerId_, sortingOrder, group_);
}

Bounds3 SpriteRenderer::bounds() {
    // Syncs first so that fields or a transform changed this frame count; a missing item gives
    // default bounds.
    Sync(false);
    const SpriteItem* it = G().sprites->Get(item_);
    return it ? WorldBounds(*it) : Bounds3{};
}

Bounds3 SpriteRenderer::localBounds() {
    Sync(false);
    const SpriteItem* it = G().sprites->Get(item_);
    return it ? LocalBounds(*it) : Bounds3{};
}

bool SpriteRenderer::isVisible() const {
    const SpriteItem* it = G().sprites->Get(item_);
    // Does not sync: visible dates from the last rendered frame, while enabled also catches a
    // disable since then.
    return it && it->visible && it->enabled;
}

// ---------------------------------------------------------------- SortingGroup
SortingGroup::~SortingGroup() {
    if (handle_) {
        G().sprites->DestroyGroup(handle_);
        SwapRemove(G().groups, this, registryIndex_);
        if (registryIndex_ < G().groups.size())
            G().groups[registryIndex_]->registryIndex_ = registryIndex_;
        // Makes renderers drop the handle of the destroyed group at the next sync.
        G().groupsChanged = true;
    }
}

void SortingGroup::Reflect(TypeBuilder<SortingGroup>& b) {
    b.Field("sortingLayerName", &SortingGroup::sortingLayerName)
        .Field("sortingOrder", &SortingGroup::sortingOrder);
}

void SortingGroup::Awake() {
    // Created with a default key; SyncRenderers writes the real layer and order.
    handle_ = G().sprites->CreateGroup({});
    registryIndex_ = G().groups.size();
    G().groups.push_back(this);
}

void SortingGroup::OnEnable() {
    enabled_ = true;
    G().groupsChanged = true;
}

void SortingGroup::OnDisable() {
    enabled_ = false;
    G().groupsChanged = true;
}

// ---------------------------------------------------------------- Camera
Camera::~Camera() {
    // Unlists a camera destroyed while enabled, so the list keeps no dangling pointer; after a
    // normal disable it does nothing.
    OnDisable();
}

void Camera::Reflect(TypeBuilder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth);
    b.Method("SetOrthographicSize", &Camera::SetOrthographicSize);
}

void Camera::OnEnable() {
    if (listed_) return;
    listed_ = true;
    G().cameras.push_back(this);
}

void Camera::OnDisable() {
    if (!listed_) return;
    listed_ = false;
    auto& v = G().cameras;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == this) {
            // Erases in order, unlike SwapRemove, because main() falls back to the first active
            // camera in the list.
            v.erase(v.begin() + static_cast<long>(i));
            break;
        }
}

// A tagged camera wins wherever it is listed; depth plays no part, and the result is null when no
// camera is active.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : G().cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetOrthographicSize(float s) {
    // Zero, negative and non-finite sizes are ignored. Values written straight to the field bypass
    // this and meet the floor in Camera2D instead.
    if (std::isfinite(s) && s > 0) orthographicSize = s;
}

// Refreshes the one math_ object on every call, so conversions are current without a frame sync,
// and a held reference changes with later calls.
Camera2D& Camera::Math() {
    math_.position = transform()->position();
    math_.SetOrthographicSize(orthographicSize);
    math_.background = ToVec4(backgroundColor);
    math_.SetViewport(Screen::Width(), Screen::Height());
    return math_;
}

}  // namespace vl
