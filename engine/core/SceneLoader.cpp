// Scene files: JSON text to scene objects, templates placed with overrides, references by id.
// Also the scene list, scene replacement and copying of hierarchies.
#include <algorithm>
#include <unordered_set>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace vl {

namespace {

struct Placement {
    const Template* tmpl = nullptr;
    std::unordered_map<Object*, Object*> map;  // prototype part -> its copy here
};

class FileContext : public LoadContext {
  public:
    std::string file;
    const GameObject* object = nullptr;  // the object being read, for warnings
    std::unordered_map<int64_t, Object*> ids;
    std::unordered_map<int64_t, Placement> placements;

    Object* ResolveRef(const Json& j) override {
        int64_t id = 0;
        if (j.is_number_integer()) {
            id = j.get<int64_t>();
        } else if (j.is_object() && j.contains("ref") && j["ref"].is_number_integer()) {
            id = j["ref"].get<int64_t>();
            if (j.contains("in") && j["in"].is_number_integer()) {
                // A part of a placed template: {"ref": placementId, "in": idInsideTheTemplate}.
                auto p = placements.find(id);
                const int64_t inner = j["in"].get<int64_t>();
                if (p != placements.end()) {
                    auto t = p->second.tmpl->ids.find(inner);
                    if (t != p->second.tmpl->ids.end()) {
                        auto m = p->second.map.find(t->second);
                        if (m != p->second.map.end()) return m->second;
                    }
                }
                Warn("dangling reference " + std::to_string(id) + "/" + std::to_string(inner) +
                     " in " + fieldPath);
                return nullptr;
            }
        } else {
            Warn("malformed reference in " + fieldPath);
            return nullptr;
        }
        auto it = ids.find(id);
        if (it == ids.end()) {
            Warn("dangling reference " + std::to_string(id) + " in " + fieldPath);
            return nullptr;
        }
        return it->second;
    }
    void Warn(const std::string& text) override {
        Log::Write(LogLevel::Warning, text + " (" + file + ")",
                   object ? object->Path() : std::string());
    }
};

struct PendingFields {
    Component* component;
    const Json* json;
};

class CopyMap : public CopyContext {
  public:
    std::unordered_map<Object*, Object*>* map;
    Object* Remap(Object* o) override {
        auto it = map->find(o);
        return it == map->end() ? o : it->second;
    }
};

bool ReadTransform(const Json& j, Transform* t, FileContext& ctx) {
    Vec3 p = t->localPosition();
    Quat r = t->localRotation();
    Vec3 s = t->localScale();
    LoadContext& c = ctx;
    if (j.contains("position") && !Codec<Vec3>::Read(j["position"], p, c))
        ctx.Warn("wrong value type for position");
    if (j.contains("rotation") && !ParseRotation(j["rotation"], r))
        ctx.Warn("wrong value type for rotation");
    if (j.contains("scale") && !Codec<Vec3>::Read(j["scale"], s, c))
        ctx.Warn("wrong value type for scale");
    t->SetLocalPosition(p);
    t->SetLocalRotation(r);
    t->SetLocalScale(s);
    return true;
}

void ReadObjectHeader(const Json& j, GameObject* go, FileContext& ctx) {
    if (j.contains("name")) {
        if (j["name"].is_string())
            go->SetName(j["name"].get<std::string>());
        else
            ctx.Warn("object name is not text");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            go->SetActive(j["active"].get<bool>());
        else
            ctx.Warn("wrong value type for active");
    }
    if (j.contains("layer") && j["layer"].is_number_integer()) go->SetLayer(j["layer"].get<int>());
    if (j.contains("tag") && j["tag"].is_string()) go->SetTag(j["tag"].get<std::string>());
    ReadTransform(j, go->transform(), ctx);
}

void ReadComponentFields(Component* c, const Json& j, FileContext& ctx) {
    if (j.contains("enabled")) {
        if (j["enabled"].is_boolean())
            c->SetEnabled(j["enabled"].get<bool>());
        else
            ctx.Warn("wrong value type for enabled of " + c->GetType()->name);
    }
    const TypeInfo* t = c->GetType();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type" || key == "id" || key == "enabled") continue;
        const FieldInfo* f = t->FindField(key);
        // Reuses the string's storage: no allocation per field once it has grown.
        ctx.fieldPath.assign(t->name).append(".").append(key);
        if (!f) {
            ctx.Warn("unknown field " + ctx.fieldPath);
            continue;
        }
        if (!f->ops.read(it.value(), f->Get(static_cast<Object*>(c)), ctx))
            ctx.Warn("wrong value type for field " + ctx.fieldPath);
    }
    ctx.fieldPath.clear();
}

// Parses JSON text; on a syntax error logs "cannot parse <what>: line L, column C<tail>"
// naming the file, and answers false.
bool ParseJson(const std::string& text, const std::string& what, const std::string& label,
               const std::string& tail, Json& out) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        int line, col;
        LineColumnOf(text, e.byte > 0 ? e.byte - 1 : 0, line, col);
        Log::Write(LogLevel::Error,
                   "cannot parse " + what + ": line " + std::to_string(line) + ", column " +
                       std::to_string(col) + tail,
                   label);
        return false;
    }
}

}  // namespace

// Builds scene objects from parsed scene or template JSON inside a build bracket.
class SceneLoader {
  public:
    SceneLoader(World& w, FileContext& ctx) : w_(w), ctx_(ctx) {}

    GameObject* BuildObject(const Json& j, Transform* parent, Scene* scene) {
        if (!j.is_object()) {
            ctx_.Warn("an object entry is not a JSON object");
            return nullptr;
        }
        if (j.contains("template")) return PlaceTemplate(j, parent, scene);
        GameObject* go = w_.NewObject(j.value("name", std::string("GameObject")));
        if (parent)
            LinkChild(go, parent);
        else
            w_.AttachRoot(go, scene);
        ctx_.object = go;
        Register(j, go);
        ReadObjectHeader(j, go, ctx_);
        if (j.contains("components")) {
            const Json& comps = j["components"];
            if (!comps.is_array()) {
                ctx_.Warn("components is not a list");
            } else {
                for (const Json& cj : comps) {
                    ctx_.object = go;
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        ctx_.Warn("component entry without a type");
                        continue;
                    }
                    const std::string type = cj["type"].get<std::string>();
                    const TypeInfo* t = TypeRegistry::Find(type);
                    if (!t || !t->isComponent || !t->create) {
                        ctx_.Warn("unknown component type " + type);
                        continue;
                    }
                    Component* c =
                        t == Transform::StaticType() ? go->transform() : go->AddComponent(t);
                    if (!c) continue;
                    Register(cj, c);
                    pending_.push_back(PendingFields{c, &cj});
                }
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array())
                ctx_.Warn("children is not a list");
            else
                for (const Json& cj : ch) BuildObject(cj, go->transform(), scene);
        }
        return go;
    }

    GameObject* PlaceTemplate(const Json& j, Transform* parent, Scene* scene) {
        const std::string path = j["template"].is_string() ? j["template"].get<std::string>() : "";
        const Template* t = w_.LoadTemplate(path);
        if (!t || !t->root) {
            ctx_.Warn("template " + path + " could not be placed");
            return nullptr;
        }
        Placement pl;
        pl.tmpl = t;
        std::vector<std::pair<const Component*, Component*>> comps;
        GameObject* go = w_.CloneTree(t->root, pl.map, comps);
        if (parent)
            LinkChild(go, parent);
        else
            w_.AttachRoot(go, scene);
        CopyMap cm;
        cm.map = &pl.map;
        World::CopyFields(comps, cm);
        ctx_.object = go;
        ReadObjectHeader(j, go, ctx_);
        if (j.contains("id") && j["id"].is_number_integer()) {
            const int64_t id = j["id"].get<int64_t>();
            ctx_.ids[id] = go;
            overrides_.push_back({&j, id});
            ctx_.placements[id] = std::move(pl);
        } else if (j.contains("overrides")) {
            ctx_.Warn("template placement with overrides needs an id");
        }
        return go;
    }

    void ApplyOverrides() {
        for (auto& [jp, id] : overrides_) {
            const Json& j = *jp;
            if (!j.contains("overrides")) continue;
            const Json& ov = j["overrides"];
            if (!ov.is_array()) {
                ctx_.Warn("overrides is not a list");
                continue;
            }
            Placement& pl = ctx_.placements[id];
            for (const Json& o : ov) {
                if (!o.is_object() || !o.contains("target") || !o["target"].is_number_integer()) {
                    ctx_.Warn("override without a target id");
                    continue;
                }
                const int64_t inner = o["target"].get<int64_t>();
                auto t = pl.tmpl->ids.find(inner);
                Object* target = nullptr;
                if (t != pl.tmpl->ids.end()) {
                    auto m = pl.map.find(t->second);
                    if (m != pl.map.end()) target = m->second;
                }
                if (!target) {
                    ctx_.Warn("override names no part of template " + pl.tmpl->path + ": " +
                              std::to_string(inner));
                    continue;
                }
                if (auto* go = dynamic_cast<GameObject*>(target)) {
                    ctx_.object = go;
                    ReadObjectHeader(o, go, ctx_);
                } else if (auto* c = dynamic_cast<Component*>(target)) {
                    ctx_.object = c->gameObject();
                    if (o.contains("fields")) {
                        Json f = o["fields"];
                        if (o.contains("enabled")) f["enabled"] = o["enabled"];
                        ReadComponentFields(c, f, ctx_);
                    } else if (o.contains("enabled")) {
                        ReadComponentFields(c, Json{{"enabled", o["enabled"]}}, ctx_);
                    }
                }
            }
        }
    }

    void ReadAllFields() {
        for (auto& p : pending_) {
            ctx_.object = p.component->gameObject();
            ReadComponentFields(p.component, *p.json, ctx_);
        }
        pending_.clear();
    }

  private:
    void LinkChild(GameObject* go, Transform* parent) {
        go->transform()->parent_ = parent;
        parent->children_.push_back(go->transform());
        go->scene_ = parent->gameObject()->scene();
        go->transform()->MarkDirty();
    }
    void Register(const Json& j, Object* o) {
        if (!j.contains("id")) return;
        if (!j["id"].is_number_integer()) {
            ctx_.Warn("id is not a whole number");
            return;
        }
        const int64_t id = j["id"].get<int64_t>();
        if (!ctx_.ids.emplace(id, o).second) ctx_.Warn("duplicate id " + std::to_string(id));
    }

    World& w_;
    FileContext& ctx_;
    std::vector<PendingFields> pending_;
    std::vector<std::pair<const Json*, int64_t>> overrides_;
};

GameObject* World::NewObject(std::string name) {
    auto go = std::make_unique<GameObject>();
    go->name_ = std::move(name);
    auto t = std::make_unique<Transform>();
    t->go_ = go.get();
    t->awoken_ = true;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->worldIndex_ = objects_.size();
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    return raw;
}

void World::CopyFields(const std::vector<std::pair<const Component*, Component*>>& comps,
                       CopyContext& ctx) {
    for (const auto& pair : comps) {
        const Component* src = pair.first;
        Component* dst = pair.second;
        dst->enabled_ = src->enabled_;
        src->GetType()->ForEachField([&](const FieldInfo& f) {
            f.ops.copy(f.Get(static_cast<Object*>(dst)),
                       f.Get(static_cast<Object*>(const_cast<Component*>(src))), ctx);
        });
    }
}

GameObject* World::CloneTree(const GameObject* src, std::unordered_map<Object*, Object*>& map,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* go = NewObject(src->name_);
    go->activeSelf_ = src->activeSelf_;
    go->layer_ = src->layer_;
    go->tag_ = src->tag_;
    map[const_cast<GameObject*>(src)] = go;
    Transform* st = src->transform_;
    Transform* dt = go->transform_;
    dt->localPosition_ = st->localPosition_;
    dt->localRotation_ = st->localRotation_;
    dt->localScale_ = st->localScale_;
    map[st] = dt;
    go->components_.reserve(src->components_.size());
    for (auto& c : src->components_) {
        if (c.get() == st || c->destroyed_) continue;
        std::unique_ptr<Component> nc = c->GetType()->create();
        nc->go_ = go;
        map[c.get()] = nc.get();
        comps.emplace_back(c.get(), nc.get());
        go->components_.push_back(std::move(nc));
    }
    dt->children_.reserve(st->children_.size());
    for (Transform* ch : st->children_) {
        if (ch->gameObject()->destroyed_) continue;
        GameObject* child = CloneTree(ch->gameObject(), map, comps);
        child->transform_->parent_ = dt;
        dt->children_.push_back(child->transform_);
    }
    return go;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent,
                               bool worldPositionStays) {
    if (!original || original->destroyed_) {
        Log::Error("Instantiate: the original is none or destroyed");
        return nullptr;
    }
    BeginBuild();
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> comps;
    comps.reserve(64);
    GameObject* go = CloneTree(original, map, comps);
    CopyMap cm;
    cm.map = &map;
    CopyFields(comps, cm);
    go->name_ = original->name_ + "(Clone)";
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->scene_ = parent->gameObject()->scene_;
        std::vector<Transform*> stack{go->transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = go->scene_;
            for (Transform* c : t->children_) stack.push_back(c);
        }
        if (worldPositionStays) {
            const Mat4 inv = glm::inverse(parent->localToWorldMatrix());
            go->transform_->localPosition_ =
                Vec3(inv * Vec4(original->transform_->position(), 1.0f));
            go->transform_->localRotation_ =
                glm::normalize(glm::inverse(parent->rotation()) * original->transform_->rotation());
        }
    } else {
        AttachRoot(go, active_);
        if (original->transform_->parent_) {
            go->transform_->localPosition_ = original->transform_->position();
            go->transform_->localRotation_ = original->transform_->rotation();
            go->transform_->localScale_ = original->transform_->lossyScale();
        }
    }
    go->transform_->MarkDirty();
    EndBuild({go});
    return go;
}

GameObject* World::Instantiate(const Template& t, Transform* parent) {
    return Instantiate(t.root, parent, false);
}

const Template* World::LoadTemplate(const std::string& path) {
    auto it = templateCache_.find(path);
    if (it != templateCache_.end()) return it->second.get();
    const std::string file = ContentPath(contentRoot_, path);
    std::string text;
    if (file.empty() || !ReadTextFile(file, text)) {
        Log::Write(LogLevel::Error, "cannot read template " + path, path);
        templateCache_[path] = nullptr;
        return nullptr;
    }
    Json j;
    if (!ParseJson(text, "template " + path, path, "", j)) {
        templateCache_[path] = nullptr;
        return nullptr;
    }
    const Json* root = nullptr;
    if (j.is_object() && j.contains("objects") && j["objects"].is_array() && !j["objects"].empty())
        root = &j["objects"][0];
    else if (j.is_object() && j.contains("name"))
        root = &j;
    if (!root) {
        Log::Write(LogLevel::Error, "template " + path + " has no object", path);
        templateCache_[path] = nullptr;
        return nullptr;
    }
    auto t = std::make_unique<Template>();
    t->path = path;
    // A guard against a template that places itself.
    templateCache_[path] = nullptr;
    FileContext ctx;
    ctx.file = path;
    BeginBuild();
    SceneLoader loader(*this, ctx);
    t->root = loader.BuildObject(*root, nullptr, templates_);
    loader.ReadAllFields();
    loader.ApplyOverrides();
    --buildDepth_;  // never activated: prototypes stay asleep
    if (!t->root) {
        Log::Write(LogLevel::Error, "template " + path + " could not be built", path);
        return nullptr;
    }
    t->ids = ctx.ids;
    Template* raw = t.get();
    templateCache_[path] = std::move(t);
    return raw;
}

// ---------------------------------------------------------------- scene list
void World::SetContentRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    contentRoot_ = std::move(dir);
}

bool World::LoadSceneList() {
    const std::string file = contentRoot_ + "/scenes.json";
    std::string text;
    if (!ReadTextFile(file, text)) {
        Log::Write(LogLevel::Error, "cannot read the scene list " + file, file);
        return false;
    }
    Json j;
    if (!ParseJson(text, "the scene list " + file, file, "", j)) return false;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        Log::Write(LogLevel::Error, "the scene list " + file + " has no scenes", file);
        return false;
    }
    sceneList_.clear();
    for (auto& e : j["scenes"]) {
        if (!e.is_object() || !e.contains("name") || !e.contains("path") ||
            !e["name"].is_string() || !e["path"].is_string()) {
            Log::Write(LogLevel::Warning, "scene list entry without name or path", file);
            continue;
        }
        SceneEntry s{e["name"].get<std::string>(), e["path"].get<std::string>()};
        if (!IsSafeContentPath(s.path)) {
            Log::Write(LogLevel::Warning, "scene list entry " + s.name + " has an unsafe path",
                       file);
            continue;
        }
        sceneList_.push_back(std::move(s));
    }
    openingScene_ = j.value("opening", sceneList_.empty() ? std::string() : sceneList_[0].name);
    return true;
}

bool World::CanLoad(std::string_view name) const {
    for (auto& s : sceneList_)
        if (s.name == name) return true;
    return false;
}

bool World::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!CanLoad(name)) {
        Log::Error("scene " + std::string(name) + " is not in the scene list");
        return false;
    }
    pendingLoads_.push_back(PendingLoad{std::string(name), mode});
    return true;
}

bool World::LoadSceneImmediate(std::string_view name, LoadSceneMode mode) {
    if (!LoadScene(name, mode)) return false;
    ApplySceneLoads();
    return true;
}

void World::ApplySceneLoads() {
    // Loads requested by the hooks of a load wait for the next frame's end.
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (auto& l : loads) {
        const SceneEntry* e = nullptr;
        for (auto& s : sceneList_)
            if (s.name == l.name) e = &s;
        if (!e) continue;
        const std::string file = ContentPath(contentRoot_, e->path);
        std::string text;
        if (file.empty() || !ReadTextFile(file, text)) {
            Log::Write(LogLevel::Error, "cannot read scene file " + e->path, e->path);
            continue;
        }
        LoadSceneFromText(e->name, text, l.mode, e->path);
    }
}

void World::UnloadScene(Scene* s) {
    std::vector<GameObject*> roots;
    roots.swap(s->roots_);
    for (GameObject* go : roots) {
        if (!go->destroyed_) MarkDestroyed(go);
        go->scene_ = nullptr;  // already out of the root list: no search per object
        FreeObject(go);
    }
    s->loaded_ = false;
    s->roots_.clear();
}

Scene* World::LoadSceneFromText(std::string_view name, const std::string& text, LoadSceneMode mode,
                                const std::string& fileLabel) {
    Json j;
    if (!ParseJson(text, "scene file " + fileLabel, fileLabel, "; the load is refused", j))
        return nullptr;
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        Log::Write(LogLevel::Error,
                   "scene file " + fileLabel + " has no \"objects\" list; the load is refused",
                   fileLabel);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Finish pending destruction first so its hooks still see their scene.
        FlushDestroyed();
        for (auto& s : scenes_)
            if (s->loaded_ && s.get() != persistent_ && !s->hidden_) UnloadScene(s.get());
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                     [this](const std::unique_ptr<Scene>& s) {
                                         return !s->loaded_ && s.get() != templates_ &&
                                                s.get() != persistent_;
                                     }),
                      scenes_.end());
    }
    Scene* scene = NewScene(std::string(name));
    scene->loaded_ = true;
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i].name == name) scene->buildIndex_ = static_cast<int>(i);
    if (mode == LoadSceneMode::Single) {
        active_ = scene;
        time.levelLoadTime = time.time;
    }
    FileContext ctx;
    ctx.file = fileLabel;
    BeginBuild();
    SceneLoader loader(*this, ctx);
    for (const Json& o : j["objects"]) loader.BuildObject(o, nullptr, scene);
    loader.ReadAllFields();
    loader.ApplyOverrides();
    std::vector<GameObject*> roots = scene->roots_;
    EndBuild(roots);
    auto listeners = sceneListeners_;
    for (auto& [id, fn] : listeners) fn(*scene, mode);
    return scene;
}

int World::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
    const int id = nextListenerId_++;
    sceneListeners_.emplace_back(id, std::move(fn));
    return id;
}

void World::RemoveSceneLoadedListener(int id) {
    sceneListeners_.erase(std::remove_if(sceneListeners_.begin(), sceneListeners_.end(),
                                         [id](auto& p) { return p.first == id; }),
                          sceneListeners_.end());
}

}  // namespace vl
