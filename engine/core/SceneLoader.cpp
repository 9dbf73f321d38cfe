// Scene files: JSON text to scene objects, templates placed with overrides, references by id.
// Also the scene list, scene replacement and copying of hierarchies.
#include <algorithm>
#include <unordered_set>

#include "engine/core/Content.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

namespace vl {

namespace {

// One placed template. Finding a part takes two lookups: the template's ids lead from an id to the
// prototype part, and map leads from there to the copy.
struct Placement {
    const Template* tmpl = nullptr;
    std::unordered_map<Object*, Object*> map;  // prototype part -> its copy here
};

// State of one file, shared by the loader and the field codecs. ids and placements fill up while
// the text streams in and are read afterwards, when fields and overrides resolve their references.
class FileContext : public LoadContext {
  public:
    std::string file;
    const GameObject* object = nullptr;  // the object being read, for warnings
    std::unordered_map<int64_t, Object*> ids;
    std::unordered_map<int64_t, Placement> placements;

    // Accepts a plain id such as 12, the form {"ref": 12}, or {"ref": 12, "in": 3} for a part of a
    // placement. A reference that leads nowhere gives null and a warning naming fieldPath, so the
    // caller must have set that path.
    Object* ResolveRef(const Json& j) override {
        int64_t id = 0;
        const Json* ref = JsonReader::Find(j, "ref");
        if (!JsonToInt64(j, id)) {
            if (!ref || !JsonToInt64(*ref, id)) {
                Warn("malformed reference in " + fieldPath);
                return nullptr;
            }
            if (const Json* in = JsonReader::Find(j, "in")) {
                // A part of a placed template: {"ref": placementId, "in": idInsideTheTemplate}.
                int64_t inner = 0;
                if (!JsonToInt64(*in, inner)) {
                    Warn("malformed reference in " + fieldPath);
                    return nullptr;
                }
                // For {"ref": 12, "in": 3}, placement 12 gives the template, its ids turn 3 into a
                // prototype part, and the placement's map turns that into the copy. A miss at any
                // step falls through to the one warning below.
                auto p = placements.find(id);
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

class CopyMap : public CopyContext {
  public:
    // Borrowed, and without a default: it must be set before the first Remap.
    std::unordered_map<Object*, Object*>* map;
    Object* Remap(Object* o) override {
        // References inside the copied hierarchy move to the copies. An object outside it has no
        // entry and is returned unchanged, so the copy shares it with the original; null likewise
        // stays null.
        auto it = map->find(o);
        return it == map->end() ? o : it->second;
    }
};

void ReadTransform(const Json& j, Transform* t, FileContext& ctx) {
    // Starting from the current values means an absent member changes nothing. An override that
    // gives only a position therefore keeps the template's rotation and scale.
    Vec3 p = t->localPosition();
    Quat r = t->localRotation();
    Vec3 s = t->localScale();
    LoadContext& c = ctx;
    if (const Json* v = JsonReader::Find(j, "position"); v && !Codec<Vec3>::Read(*v, p, c))
        ctx.Warn("wrong value type for position");
    if (const Json* v = JsonReader::Find(j, "rotation"); v && !ParseRotation(*v, r))
        ctx.Warn("wrong value type for rotation");
    if (const Json* v = JsonReader::Find(j, "scale"); v && !Codec<Vec3>::Read(*v, s, c))
        ctx.Warn("wrong value type for scale");
    t->SetLocalPosition(p);
    t->SetLocalRotation(r);
    t->SetLocalScale(s);
}

// Serves new objects, placements and overrides alike. Each member is optional, and one of the
// wrong type is warned about and leaves the object's value alone, so a placement keeps whatever
// its template set. Other members pass without a warning.
void ReadObjectHeader(const Json& j, GameObject* go, FileContext& ctx) {
    if (const Json* v = JsonReader::Find(j, "name")) {
        if (v->is_string())
            go->SetName(v->get<std::string>());
        else
            ctx.Warn("object name is not text");
    }
    if (const Json* v = JsonReader::Find(j, "active")) {
        if (v->is_boolean())
            go->SetActive(v->get<bool>());
        else
            ctx.Warn("wrong value type for active");
    }
    if (const Json* v = JsonReader::Find(j, "layer")) {
        int layer = 0;
        // Both ends are allowed: 31 is accepted, while 32 gets the warning and the old layer
        // stays.
        if (JsonToInt(*v, layer, 0, 31))
            go->SetLayer(layer);
        else
            ctx.Warn("layer is not a whole number in 0..31");
    }
    if (const Json* v = JsonReader::Find(j, "tag")) {
        if (v->is_string())
            go->SetTag(v->get<std::string>());
        else
            ctx.Warn("tag is not text");
    }
    ReadTransform(j, go->transform(), ctx);
}

// One authored member of a component: "enabled" or a field ("type" and "id" are the
// loader's).
void ReadComponentMember(Component* c, const std::string& key, const Json& value,
                         FileContext& ctx) {
    const TypeInfo* t = c->GetType();
    if (key == "type" || key == "id") return;
    if (key == "enabled") {
        if (value.is_boolean())
            c->SetEnabled(value.get<bool>());
        else
            ctx.Warn("wrong value type for enabled of " + t->name);
        return;
    }
    // Fields are looked up by their authored name in the component's type. The path built next
    // must be ready before the codec runs, because ResolveRef puts it into its warnings.
    const FieldInfo* f = t->FindField(key);
    // Reuses the string's storage: no allocation per field once it has grown.
    ctx.fieldPath.assign(t->name).append(".").append(LogQuote(key));
    if (!f) {
        ctx.Warn("unknown field " + ctx.fieldPath);
    } else if (!f->ops.read(value, f->Get(static_cast<Object*>(c)), ctx)) {
        ctx.Warn("wrong value type for field " + ctx.fieldPath);
    }
    ctx.fieldPath.clear();
}

// Takes a whole object of members, as overrides supply them. Members of components written in the
// file come from the flat list in ReadAllFields instead; both ways end in ReadComponentMember.
void ReadComponentFields(Component* c, const Json& j, FileContext& ctx) {
    if (!j.is_object()) {
        ctx.Warn("the fields of " + c->GetType()->name + " are not an object");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
        ReadComponentMember(c, it.key(), it.value(), ctx);
}

// Gathers one JSON value from sax events (a component, an object's header member).
class ValueBuilder {
  public:
    void Begin(Json& target) {
        // A non-null root_ is what marks the builder as active. The target must stay at its
        // address until the value is complete, since the parts are written straight into it.
        root_ = &target;
        stack_.clear();
        started_ = false;
    }
    bool active() const { return root_ != nullptr; }
    // Each returns true when the value is complete.
    bool Scalar(Json v) {
        Place(std::move(v));
        // With no container open the scalar is the entire value; otherwise it is one element and
        // the value goes on.
        return stack_.empty() && Finish();
    }
    // The stack holds pointers into the value under construction. Only the innermost container
    // gains elements, so the containers above it do not move while it is open.
    void Open(Json v) { stack_.push_back(Place(std::move(v))); }
    bool Close() {
        stack_.pop_back();
        // Closing the outermost container completes the value. For {"a": [1, 2]} the first Close
        // leaves the object on the stack, and the second empties it and finishes.
        return stack_.empty() && Finish();
    }
    void Key(const std::string& k) { key_ = k; }

  private:
    // Stores a value where the event order puts it: the first becomes the root, later ones are
    // appended to the innermost array or set under the last key of the innermost object. Returns
    // its address so that Open can descend into it.
    Json* Place(Json v) {
        if (!started_) {
            started_ = true;
            *root_ = std::move(v);
            return root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        // A repeated key overwrites the earlier value, so the last one counts.
        Json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Finish() {
        root_ = nullptr;
        return true;
    }
    Json* root_ = nullptr;
    std::vector<Json*> stack_;
    std::string key_;
    bool started_ = false;
};

}  // namespace

// Builds scene objects straight from the events of a streaming parse: no document tree of
// the file is made. An object is created when its components or children begin (or at its
// end); a component's own members are gathered into a small value and read by the field
// codecs after the whole file, once every id is known. The work is a loop over an explicit
// stack of open containers, so the nesting of the file never reaches the call stack.
class SceneLoader {
  public:
    // `single`: the text is one object (a template's root) instead of a file with an
    // "objects" list.
    SceneLoader(World& w, FileContext& ctx, Scene* scene, bool single, std::string_view text)
        : w_(w), ctx_(ctx), scene_(scene), single_(single), text_(text) {}

    // Streams the text into the scene. False on a syntax error or nesting deeper than
    // kMaxJsonDepth; Error() then says where. What was built so far is the caller's to undo.
    bool Run() {
        // Every object and component opens a brace: an upper bound that sizes the tables
        // once, so that they do not regrow (and free and copy) while the file streams in.
        const size_t braces = static_cast<size_t>(std::count(text_.begin(), text_.end(), '{'));
        ctx_.ids.reserve(ctx_.ids.size() + braces);
        pending_.reserve(braces);
        // An estimate rather than a bound, as a component may have many plain fields. The list may
        // regrow, because Pending refers to its entries by index and not by pointer.
        members_.reserve(braces * 2);
        // A handler that returns false ends the parse. For a syntax error parse_error has then
        // already filled in the position and reason; for excessive depth only tooDeep_ is set.
        const bool ok = Json::sax_parse(text_.begin(), text_.end(), this);
        if (ok) return true;
        if (tooDeep_) {
            // The depth handler is not given a position, so the text is searched again for the
            // place. If that is index 40, the first 41 characters and the index 40 go to
            // LineColumnOf.
            const size_t at = FindTooDeepNesting(text_);
            LineColumnOf(std::string(text_.substr(0, at == std::string_view::npos ? 0 : at + 1)),
                         at == std::string_view::npos ? 0 : at, line_, column_);
            reason_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        }
        return false;
    }
    // Meaningful only after Run has returned false; before that the position is still 1, 1 and the
    // reason is empty.
    std::string Error(const std::string& what, const std::string& tail) const {
        return "cannot parse " + what + ": line " + std::to_string(line_) + ", column " +
               std::to_string(column_) + ": " + reason_ + tail;
    }
    // The top of the text is an object with an "objects" list.
    bool hasObjects() const { return hasObjects_; }

    // ---- sax interface ----
    bool null() { return Scalar(Json()); }
    bool boolean(bool v) { return Scalar(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Scalar(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return Scalar(Json(v)); }
    bool string(std::string& v) { return Scalar(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return Scalar(Json()); }
    // Depth is counted before anything else, so containers inside skipped or gathered values count
    // towards the limit as well.
    bool start_object(std::size_t) { return Deeper() && Open(true); }
    bool start_array(std::size_t) { return Deeper() && Open(false); }
    bool end_object() {
        --depth_;
        return Close();
    }
    bool end_array() {
        --depth_;
        return Close();
    }
    bool key(std::string& k) {
        // Three cases: a key inside a skipped value is dropped, one inside a gathered value goes
        // to the builder, and any other is kept in key_ for the value that follows.
        if (skip_ > 0 || builder_.active()) {
            if (builder_.active() && skip_ == 0) builder_.Key(k);
            return true;
        }
        key_ = std::move(k);
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        // position counts the characters read, so the offending one is at position - 1: for 17 the
        // first 17 characters and index 16 are passed. At 0 the index stays 0 instead of wrapping
        // round.
        LineColumnOf(std::string(text_.substr(0, position)), position > 0 ? position - 1 : 0, line_,
                     column_);
        reason_ = ReasonOf(e.what());
        return false;
    }

    // The second pass, to be run after Run: a field may refer to an id that appears later in the
    // file. The lists are emptied at the end, so a repeated call does nothing.
    void ReadAllFields() {
        for (auto& p : pending_) {
            ctx_.object = p.component->gameObject();
            for (size_t i = p.first; i < p.end; ++i)
                ReadComponentMember(p.component, members_[i].first, members_[i].second, ctx_);
        }
        pending_.clear();
        members_.clear();
    }

    // Changes parts of placed templates after all ids of the file are known, since an overriding
    // field may hold a reference too. A faulty entry is warned about and passed over; the others
    // still apply.
    void ApplyOverrides() {
        for (auto& [ov, id] : overrides_) {
            if (!ov.is_array()) {
                ctx_.Warn("overrides is not a list");
                continue;
            }
            // The entry exists: CloseObject stores the placement under the same id whenever it
            // queues overrides, so the template pointer used below is set.
            Placement& pl = ctx_.placements[id];
            for (const Json& o : ov) {
                int64_t inner = 0;
                const Json* target = JsonReader::Find(o, "target");
                if (!target || !JsonToInt64(*target, inner)) {
                    ctx_.Warn("override without a target id");
                    continue;
                }
                // With placement 7 and target 3, the template's id 3 names a prototype part and
                // the map gives placement 7's own copy. The prototype and other placements are
                // left alone.
                auto t = pl.tmpl->ids.find(inner);
                Object* part = nullptr;
                if (t != pl.tmpl->ids.end()) {
                    auto m = pl.map.find(t->second);
                    if (m != pl.map.end()) part = m->second;
                }
                if (!part) {
                    ctx_.Warn("override names no part of template " + LogQuote(pl.tmpl->path) +
                              ": " + std::to_string(inner));
                    continue;
                }
                if (auto* go = dynamic_cast<GameObject*>(part)) {
                    ctx_.object = go;
                    // For an object the override entry itself is the header, so name, active,
                    // layer, tag and the transform members stand directly beside "target".
                    ReadObjectHeader(o, go, ctx_);
                } else if (auto* c = dynamic_cast<Component*>(part)) {
                    ctx_.object = c->gameObject();
                    const Json* fields = JsonReader::Find(o, "fields");
                    const Json* enabled = JsonReader::Find(o, "enabled");
                    if (fields && !fields->is_object()) {
                        ctx_.Warn("override fields of target " + std::to_string(inner) +
                                  " are not an object");
                        // Only the unusable fields are given up; an "enabled" in the same entry
                        // still takes effect.
                        fields = nullptr;
                    }
                    if (fields) ReadComponentFields(c, *fields, ctx_);
                    // "enabled" beside the fields wins over one inside them.
                    if (enabled) ReadComponentFields(c, Json{{"enabled", *enabled}}, ctx_);
                }
            }
        }
        overrides_.clear();
    }

    GameObject* first() const { return first_; }

  private:
    // Containers nest in a fixed pattern: Document, Objects, Object, then Components with
    // Component entries or Children with Object entries again. A template's text has no Document
    // and starts at Objects.
    enum class Kind { Document, Objects, Object, Components, Component, Children };
    // One open container. For Components and Component, parent is the transform of the object that
    // owns them; for Object it is the transform to hang under, null for a root.
    struct Frame {
        Kind kind;
        Transform* parent = nullptr;  // the list's owner (Objects, Children)
        GameObject* go = nullptr;     // Object: made once it is needed
        bool placement = false;       // Object: places a template
        bool dropped = false;         // Object: a placement that failed; nothing built
        Json header;                  // Object: members other than components/children
        size_t first = 0;             // Component: its first member in members_
    };

    bool Deeper() {
        // Exactly kMaxJsonDepth open containers are accepted; one more returns false, which stops
        // the parser.
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    bool Scalar(Json v) {
        if (skip_ > 0) return true;
        if (builder_.active()) {
            // Once the builder reports the value complete, ValueDone delivers it; until then the
            // scalar is just a part of it.
            if (builder_.Scalar(std::move(v))) ValueDone();
            return true;
        }
        if (stack_.empty()) return true;  // a document that is a bare value
        Frame& f = stack_.back();
        switch (f.kind) {
            case Kind::Objects:
            case Kind::Children:
                ctx_.Warn("an object entry is not a JSON object");
                break;
            case Kind::Components:
                ctx_.Warn("component entry without a type");
                break;
            case Kind::Object:
                HeaderMember(f, std::move(v));
                break;
            case Kind::Component:
                members_.emplace_back(key_, std::move(v));
                break;
            // Plain values directly in the document, beside "objects", are read past silently.
            default:
                break;
        }
        return true;
    }

    bool Open(bool object) {
        if (skip_ > 0) {
            // Each container inside a skipped value adds one and Close takes one off. Reading past
            // [[1], 2] takes skip_ through 1, 2, 1 and 0, after which normal handling resumes.
            ++skip_;
            return true;
        }
        if (builder_.active()) {
            builder_.Open(object ? Json::object() : Json::array());
            return true;
        }
        if (stack_.empty()) {
            if (single_ && object) {
                // A list frame without a parent is put underneath, so that a template's root
                // object is opened and linked just like a root entry of a scene file.
                stack_.push_back(Frame{Kind::Objects, nullptr});
                return OpenObject();
            }
            stack_.push_back(Frame{Kind::Document});
            // A document that is an array is read past as a whole; hasObjects_ stays false and the
            // scene load is then refused.
            if (!object) skip_ = 1;
            return true;
        }
        Frame& f = stack_.back();
        switch (f.kind) {
            case Kind::Document:
                if (key_ == "objects" && !object && stack_.size() == 1) {
                    hasObjects_ = true;
                    stack_.push_back(Frame{Kind::Objects, nullptr});
                } else {
                    // Other structured members of the document are skipped, and so is an "objects"
                    // that is not a list, which leaves hasObjects_ unset.
                    skip_ = 1;
                }
                return true;
            case Kind::Objects:
            case Kind::Children:
                if (!object) {
                    ctx_.Warn("an object entry is not a JSON object");
                    skip_ = 1;
                    return true;
                }
                return OpenObject();
            case Kind::Components:
                if (!object) {
                    ctx_.Warn("component entry without a type");
                    skip_ = 1;
                    return true;
                }
                stack_.push_back(Frame{Kind::Component, f.parent});
                // Components do not nest, so everything added to members_ from this index until
                // the entry closes belongs to this component.
                stack_.back().first = members_.size();
                return true;
            case Kind::Component:
                // A structured field value, gathered in place (nothing else is added to the
                // member list until it is complete, so the slot stays put).
                members_.emplace_back(key_, Json());
                builder_.Begin(members_.back().second);
                builder_.Open(object ? Json::object() : Json::array());
                // Tells ValueDone that the finished value already sits in members_ and needs no
                // delivery.
                componentMember_ = true;
                return true;
            case Kind::Object:
                return OpenMember(f, object);
        }
        return true;
    }

    bool OpenObject() {
        // Copied out before the push, which may reallocate stack_. No GameObject is made yet,
        // because a "template" member may still follow and bring its own.
        Transform* parent = stack_.back().parent;
        stack_.push_back(Frame{Kind::Object, parent});
        return true;
    }

    bool OpenMember(Frame& f, bool object) {
        const bool lists = key_ == "components" || key_ == "children";
        if (lists && f.placement) {
            skip_ = 1;  // a placed template brings its own parts
            return true;
        }
        if (lists) {
            if (object) {
                ctx_.Warn(key_ + " is not a list");
                skip_ = 1;
                return true;
            }
            // The object has to exist now, since its components and children are attached to its
            // transform as they stream in. From here on a "template" member comes too late.
            GameObject* go = Make(f);
            stack_.push_back(
                Frame{key_ == "components" ? Kind::Components : Kind::Children, go->transform()});
            return true;
        }
        // A structured header member (a position, overrides): gathered whole.
        headerKey_ = key_;
        headerValue_ = Json();
        builder_.Begin(headerValue_);
        builder_.Open(object ? Json::object() : Json::array());
        componentMember_ = false;
        return true;
    }

    bool Close() {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (builder_.active()) {
            if (builder_.Close()) ValueDone();
            return true;
        }
        if (stack_.empty()) return true;
        // Moved out and popped first, so that the handlers below work on a frame of their own and
        // stack_ already shows the enclosing container.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        if (f.kind == Kind::Object) CloseObject(f);
        if (f.kind == Kind::Component) CloseComponent(f);
        if (f.kind == Kind::Objects && single_) stack_.clear();
        return true;
    }

    // A gathered value is complete: a component's field (already in place), or a structured
    // header member.
    void ValueDone() {
        if (componentMember_) {
            componentMember_ = false;
            return;
        }
        // While a value is gathered no frame is pushed or popped, so the top frame is still the
        // object whose member this is.
        HeaderMember(stack_.back(), std::move(headerValue_), headerKey_);
    }

    void HeaderMember(Frame& f, Json v) { HeaderMember(f, std::move(v), key_); }
    void HeaderMember(Frame& f, Json v, const std::string& key) {
        if (key == "template") {
            // The object was already made for its components or children, and a template would
            // need to replace it.
            if (f.go) {
                ctx_.Warn("\"template\" must come before components and children; ignored");
                return;
            }
            // Set even if Place fails, so that the components and children of a failed placement
            // are read past instead of making an ordinary object.
            f.placement = true;
            if (!Place(f, v)) f.dropped = true;
        }
        // Only plain values under these names get here, as structured ones are dealt with in
        // OpenMember.
        if (key == "components" || key == "children") {
            ctx_.Warn(key + " is not a list");
            return;
        }
        if (f.header.is_null()) f.header = Json::object();
        f.header[key] = std::move(v);
    }

    // Makes the object on first need and returns the same one afterwards. For {"children": [...],
    // "name": "Door"} the name is not known yet, so it starts as "GameObject" and CloseObject
    // renames it through the header.
    GameObject* Make(Frame& f) {
        if (f.go) return f.go;
        std::string name = "GameObject";
        if (const Json* n = JsonReader::Find(f.header, "name"); n && n->is_string())
            name = n->get<std::string>();
        f.go = w_.NewObject(std::move(name));
        Link(f.go, f.parent);
        return f.go;
    }

    void Link(GameObject* go, Transform* parent) {
        if (parent) {
            go->transform()->parent_ = parent;
            parent->children_.push_back(go->transform());
            // Relies on the parent being linked before its children, which holds because
            // OpenMember makes the object before opening its lists.
            go->scene_ = parent->gameObject()->scene();
            // The parent was set directly in the field, so the transform has to be told that its
            // place in the world has changed.
            go->transform()->MarkDirty();
        } else {
            w_.AttachRoot(go, scene_);
        }
        // An object is linked before its children, so for a template's text this is the root.
        if (!first_) first_ = go;
    }

    void CloseObject(Frame& f) {
        // The placement failed and was reported in Place; there is no object to finish.
        if (f.dropped) return;
        if (f.placement) {
            ctx_.object = f.go;
            // The clone already carries the template's values, and the header written in this file
            // goes on top of them.
            ReadObjectHeader(f.header, f.go, ctx_);
            int64_t id = 0;
            const Json* idv = JsonReader::Find(f.header, "id");
            if (idv && JsonToInt64(*idv, id)) {
                // The first holder keeps an id. With a duplicate, neither the placement nor its
                // overrides are recorded, so they cannot disturb those of the first holder.
                if (!ctx_.ids.emplace(id, f.go).second)
                    ctx_.Warn("duplicate id " + std::to_string(id));
                else if (Json* ov = Member(f.header, "overrides")) {
                    overrides_.emplace_back(std::move(*ov), id);
                    // Must be kept before the next Place resets placement_. No other placement can
                    // come between, because the lists inside a placement are skipped.
                    ctx_.placements[id] = std::move(placement_);
                } else {
                    ctx_.placements[id] = std::move(placement_);
                }
            } else if (idv) {
                ctx_.Warn("id is not a whole number");
            } else if (JsonReader::Find(f.header, "overrides")) {
                ctx_.Warn("template placement with overrides needs an id");
            }
            return;
        }
        // An object without components or children is made only here, with its whole header read
        // and so under its final name.
        GameObject* go = Make(f);
        ctx_.object = go;
        Register(f.header, go);
        ReadObjectHeader(f.header, go, ctx_);
    }

    // Gives mutable access, which lets CloseObject move the overrides out of the header.
    static Json* Member(Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    bool Place(Frame& f, const Json& path) {
        const std::string p = path.is_string() ? path.get<std::string>() : "";
        const Template* t = w_.LoadTemplate(p);
        if (!t || !t->root) {
            // No object exists for the failed placement, so the warning is tied to the parent it
            // would have had.
            ctx_.object = f.parent ? f.parent->gameObject() : nullptr;
            ctx_.Warn("template " + LogQuote(p) + " could not be placed");
            return false;
        }
        placement_ = Placement{};
        placement_.tmpl = t;
        std::vector<std::pair<const Component*, Component*>> comps;
        f.go = w_.CloneTree(t->root, placement_.map, comps);
        Link(f.go, f.parent);
        CopyMap cm;
        cm.map = &placement_.map;
        // Fields are copied only once the whole tree is cloned: a reference can point to any part
        // of the template, and the map must already hold that part's copy.
        World::CopyFields(comps, cm);
        return true;
    }

    // A component's members are all read: its type makes the component, its id registers
    // it, and the rest waits in the member list for ReadAllFields.
    void CloseComponent(const Frame& f) {
        GameObject* go = f.parent->gameObject();
        ctx_.object = go;
        const Json* type = nullptr;
        const Json* id = nullptr;
        // The search covers this component's own members; if "type" or "id" is repeated, the last
        // one counts.
        for (size_t i = f.first; i < members_.size(); ++i) {
            if (members_[i].first == "type") type = &members_[i].second;
            if (members_[i].first == "id") id = &members_[i].second;
        }
        if (!type || !type->is_string()) {
            ctx_.Warn("component entry without a type");
            // A rejected entry takes its members out of the flat list again, so no pending range
            // covers them.
            members_.resize(f.first);
            return;
        }
        // Refers into members_, so the warning below has to be written before the list is cut
        // back.
        const std::string& name = type->get_ref<const std::string&>();
        const TypeInfo* t = TypeRegistry::Find(name);
        if (!t || !t->isComponent || !t->create) {
            ctx_.Warn("unknown component type " + LogQuote(name));
            members_.resize(f.first);
            return;
        }
        // Every new object already has its transform, so an entry of that type sets fields on the
        // existing one instead of adding a second.
        Component* c = t == Transform::StaticType() ? go->transform() : go->AddComponent(t);
        if (!c) {
            members_.resize(f.first);
            return;
        }
        if (id) RegisterId(*id, c);
        // The range is half open: members 4, 5 and 6 are stored as 4 and 7. It also contains
        // "type" and "id", which ReadComponentMember passes over.
        pending_.push_back(Pending{c, f.first, members_.size()});
    }

    void Register(const Json& j, Object* o) {
        if (const Json* v = JsonReader::Find(j, "id")) RegisterId(*v, o);
    }
    void RegisterId(const Json& value, Object* o) {
        const Json* v = &value;
        int64_t id = 0;
        if (!JsonToInt64(*v, id)) {
            ctx_.Warn("id is not a whole number");
            return;
        }
        // emplace leaves an existing entry alone, so references to a duplicated id lead to the
        // first object that had it.
        if (!ctx_.ids.emplace(id, o).second) ctx_.Warn("duplicate id " + std::to_string(id));
    }

    // Indices rather than pointers, since members_ may be reallocated while later components
    // stream in.
    struct Pending {
        Component* component;
        size_t first, end;  // its members in members_
    };

    World& w_;
    FileContext& ctx_;
    Scene* scene_;
    bool single_;
    // A view only: the caller's text must outlive the loader.
    std::string_view text_;
    // Open containers at this point of the text, including those that are skipped or gathered and
    // have no frame in stack_.
    int depth_ = 0;
    bool tooDeep_ = false;
    bool hasObjects_ = false;
    int line_ = 1, column_ = 1;
    std::string reason_;
    std::vector<Frame> stack_;
    int skip_ = 0;  // depth inside a value that is read past
    std::string key_;
    ValueBuilder builder_;
    // Every component's authored members, one flat list for the whole file.
    std::vector<std::pair<std::string, Json>> members_;
    bool componentMember_ = false;
    std::string headerKey_;
    Json headerValue_;
    // The template placed most recently, held until its object closes and its id is known.
    Placement placement_;
    GameObject* first_ = nullptr;
    std::vector<Pending> pending_;
    // Each overrides value with the id of its placement, kept until ApplyOverrides.
    std::vector<std::pair<Json, int64_t>> overrides_;
};

namespace {}  // namespace

// The world owns the object and the caller gets a plain pointer. The transform becomes the first
// component. Neither scene nor parent is set, so the caller has to link or attach the result.
GameObject* World::NewObject(std::string name) {
    auto go = std::make_unique<GameObject>();
    go->name_ = std::move(name);
    auto t = std::make_unique<Transform>();
    t->go_ = go.get();
    t->awoken_ = true;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    // Taken before the push, so it is the object's own index: with 5 objects present the new one
    // gets 5.
    go->worldIndex_ = objects_.size();
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    return raw;
}

// The second half of a copy, to be run when CloneTree has finished the whole hierarchy. Each
// field's copy operation gets ctx, through which references inside the hierarchy can be turned to
// the copies.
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

// Copies the structure depth first and records each pair of original and copy in map. Component
// fields are not copied here; comps lists the pairs for CopyFields. The parent and scene of the
// returned root are left to the caller.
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
        // The transform is left out because NewObject has made one and its values were copied
        // above. Destroyed components are not brought back to life in the copy.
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
    // The bracket stays open until the copy is linked, placed and complete; EndBuild then receives
    // its root.
    BeginBuild();
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> comps;
    comps.reserve(64);
    GameObject* go = CloneTree(original, map, comps);
    CopyMap cm;
    cm.map = &map;
    CopyFields(comps, cm);
    // Only the root is renamed: "Door" becomes "Door(Clone)" and its children keep their names.
    go->name_ = original->name_ + "(Clone)";
    // Attached only after the copying is done, so a parent inside the original's own hierarchy
    // does not make the copy include itself.
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->scene_ = parent->gameObject()->scene_;
        // CloneTree sets no scene, so it is passed down to every descendant here, with an explicit
        // stack in place of recursion.
        std::vector<Transform*> stack{go->transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = go->scene_;
            for (Transform* c : t->children_) stack.push_back(c);
        }
        if (worldPositionStays) {
            // Turns the original's world position into the new parent's space. With an unrotated,
            // unscaled parent at (10, 0, 0) and the original at (12, 0, 0), the local position
            // becomes (2, 0, 0). The local scale stays as copied.
            const Mat4 inv = glm::inverse(parent->localToWorldMatrix());
            go->transform_->localPosition_ =
                Vec3(inv * Vec4(original->transform_->position(), 1.0f));
            go->transform_->localRotation_ =
                glm::normalize(glm::inverse(parent->rotation()) * original->transform_->rotation());
        }
    } else {
        AttachRoot(go, active_);
        // The copied local values were relative to the original's parent, which the copy does not
        // have, so world values replace them: a local (2, 0, 0) under a plain parent at (10, 0, 0)
        // becomes (12, 0, 0). A root original needs no change.
        if (original->transform_->parent_) {
            go->transform_->localPosition_ = original->transform_->position();
            go->transform_->localRotation_ = original->transform_->rotation();
            go->transform_->localScale_ = original->transform_->lossyScale();
        }
    }
    // The local values were written straight to the fields, so the change has to be announced
    // here.
    go->transform_->MarkDirty();
    EndBuild({go});
    return go;
}

GameObject* World::Instantiate(const Template& t, Transform* parent) {
    // Passing false keeps the local placement authored in the template, now relative to the new
    // parent.
    return Instantiate(t.root, parent, false);
}

const Template* World::LoadTemplate(const std::string& path) {
    auto it = templateCache_.find(path);
    // A null entry counts as well: a template that failed before returns null at once, without
    // another read or log message.
    if (it != templateCache_.end()) return it->second.get();
    // Templates placed inside templates: each file's nesting is bounded when it is parsed,
    // and this bounds the chain, so that no hierarchy built from files is deep enough to
    // exhaust the stack of the code that walks it.
    static int nesting = 0;
    constexpr int kMaxTemplateNesting = 16;
    // The 17th template in a chain is refused. The refusal is not cached, so the same template can
    // still load when placed less deeply.
    if (nesting >= kMaxTemplateNesting) {
        Log::Write(LogLevel::Error,
                   "template " + LogQuote(path) + " is placed " +
                       std::to_string(kMaxTemplateNesting) +
                       " templates deep; the placement is refused",
                   path);
        return nullptr;
    }
    // Counts down on every way out of the function, including the early returns.
    struct Nest {
        Nest() { ++nesting; }
        ~Nest() { --nesting; }
    } nest;
    const std::string file = ContentPath(contentRoot_, path);
    std::string text;
    if (file.empty() || !ReadTextFile(file, text, kSceneFileLimit)) {
        Log::Write(LogLevel::Error, "cannot read template " + path, path);
        templateCache_[path] = nullptr;
        return nullptr;
    }
    Json j;
    if (!ParseJsonFile(text, "template " + LogQuote(path), path, j)) {
        templateCache_[path] = nullptr;
        return nullptr;
    }
    const Json* root = nullptr;
    // The root is the first entry of "objects", and further entries are not used. Without a usable
    // list, a document that has a "name" is itself the object.
    const Json* objects = JsonReader::Find(j, "objects");
    if (objects && objects->is_array() && !objects->empty())
        root = &(*objects)[0];
    else if (JsonReader::Find(j, "name"))
        root = &j;
    if (!root || !root->is_object()) {
        Log::Write(LogLevel::Error, "template " + LogQuote(path) + " has no object", path);
        templateCache_[path] = nullptr;
        return nullptr;
    }
    // Templates are small and read once; the root object is streamed through the same
    // builder as scene files.
    const std::string rootText = root->dump(-1, ' ', false, Json::error_handler_t::replace);
    auto t = std::make_unique<Template>();
    t->path = path;
    // A guard against a template that places itself.
    templateCache_[path] = nullptr;
    FileContext ctx;
    ctx.file = path;
    BeginBuild();
    SceneLoader loader(*this, ctx, templates_, true, rootText);
    loader.Run();  // the text is a dump of a parsed value: it parses
    t->root = loader.first();
    loader.ReadAllFields();
    loader.ApplyOverrides();
    --buildDepth_;  // never activated: prototypes stay asleep
    if (!t->root) {
        Log::Write(LogLevel::Error, "template " + LogQuote(path) + " could not be built", path);
        // The null stored above stays in the cache, so the build is not tried again.
        return nullptr;
    }
    // Kept for later placements: ResolveRef and ApplyOverrides look up parts by the ids written in
    // the template's file.
    t->ids = ctx.ids;
    Template* raw = t.get();
    templateCache_[path] = std::move(t);
    return raw;
}

// ---------------------------------------------------------------- scene list
void World::SetContentRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are gone by now, as paths are joined with one of their own: "data//"
    // becomes "data", while a lone "/" stays.
    contentRoot_ = std::move(dir);
}

// The list and the opening scene are replaced only at the end, so a failure on the way leaves the
// previous ones in force. A faulty entry is just left out.
bool World::LoadSceneList() {
    const std::string file = contentRoot_ + "/scenes.json";
    std::string text;
    if (!ReadTextFile(file, text)) {
        Log::Write(LogLevel::Error, "cannot read the scene list " + file, file);
        return false;
    }
    Json j;
    if (!ParseJsonFile(text, "the scene list " + file, file, j)) return false;
    JsonReader in(file, LogLevel::Error);
    const Json* scenes = in.Array(j, "scenes");
    if (!scenes) {
        Log::Write(LogLevel::Error, "the scene list " + file + " has no scenes", file);
        return false;
    }
    std::string opening;
    // A missing "opening" is allowed and falls back to the first listed scene; one that is present
    // but unusable fails the whole list.
    const bool hasOpening = JsonReader::Find(j, "opening") != nullptr;
    if (hasOpening && !in.Get(j, "opening", opening)) return false;  // unusable: logged
    JsonReader entries(file);
    std::vector<SceneEntry> list;
    for (auto& e : *scenes) {
        SceneEntry s;
        if (!e.is_object() || !entries.Get(e, "name", s.name) || !entries.Get(e, "path", s.path)) {
            Log::Write(LogLevel::Warning, "scene list entry without name or path", file);
            continue;
        }
        if (!IsSafeContentPath(s.path)) {
            Log::Write(LogLevel::Warning,
                       "scene list entry " + LogQuote(s.name) + " has an unsafe path", file);
            continue;
        }
        list.push_back(std::move(s));
    }
    sceneList_ = std::move(list);
    openingScene_ =
        hasOpening ? opening : (sceneList_.empty() ? std::string() : sceneList_[0].name);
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
    // Only queued: the running scene is untouched until ApplySceneLoads. True therefore means that
    // the name was accepted, not that the scene has loaded.
    pendingLoads_.push_back(PendingLoad{std::string(name), mode});
    return true;
}

bool World::LoadSceneImmediate(std::string_view name, LoadSceneMode mode) {
    if (!LoadScene(name, mode)) return false;
    // Applies the whole queue, so requests made earlier are carried out first, in their order.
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
        // The scene list may have been replaced since the request was queued. If a name is listed
        // twice, the search above settles on the last entry.
        if (!e) continue;
        const std::string file = ContentPath(contentRoot_, e->path);
        std::string text;
        if (file.empty() || !ReadTextFile(file, text, kSceneFileLimit)) {
            Log::Write(LogLevel::Error, "cannot read scene file " + e->path, e->path);
            continue;
        }
        LoadSceneFromText(e->name, text, l.mode, e->path);
    }
}

// Frees the scene's objects but leaves the Scene itself in scenes_; the callers erase it from
// there.
void World::UnloadScene(Scene* s) {
    std::vector<GameObject*> roots;
    // The list is taken out first, so changes to roots_ during the teardown do not disturb the
    // loop.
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
    // The new objects are built first, unawoken, in a scene of their own; only when the
    // whole text has streamed through without a fault are the old scenes unloaded and the
    // new ones woken. A fault refuses the load: what was built goes again (no hook has run
    // on it) and the running scene stays.
    Scene* scene = NewScene(std::string(name));
    // Set before the scene is complete, which is why the unloading below has to leave this scene
    // out by name.
    scene->loaded_ = true;
    FileContext ctx;
    ctx.file = fileLabel;
    BeginBuild();
    SceneLoader loader(*this, ctx, scene, false, text);
    const bool parsed = loader.Run();
    if (!parsed || !loader.hasObjects()) {
        // Closes the build bracket without EndBuild, so nothing that was half built gets woken.
        --buildDepth_;
        UnloadScene(scene);
        scenes_.erase(
            std::remove_if(scenes_.begin(), scenes_.end(),
                           [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; }),
            scenes_.end());
        Log::Write(LogLevel::Error,
                   parsed
                       ? "scene file " + LogQuote(fileLabel) +
                             " has no \"objects\" list; the load is refused"
                       : loader.Error("scene file " + LogQuote(fileLabel), "; the load is refused"),
                   fileLabel);
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Outside the build bracket, so that what the old scenes' hooks create is woken as
        // usual. Pending destruction first, so its hooks still see their scene.
        --buildDepth_;
        FlushDestroyed();
        for (auto& s : scenes_)
            if (s->loaded_ && s.get() != persistent_ && !s->hidden_ && s.get() != scene)
                UnloadScene(s.get());
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                     [this](const std::unique_ptr<Scene>& s) {
                                         return !s->loaded_ && s.get() != templates_ &&
                                                s.get() != persistent_;
                                     }),
                      scenes_.end());
        // Opens the bracket again for the new scene's fields and overrides; the EndBuild further
        // down closes it.
        ++buildDepth_;
        // Only a Single load changes the active scene; an additive one leaves it as it was.
        active_ = scene;
        time.levelLoadTime = time.time;
    }
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i].name == name) scene->buildIndex_ = static_cast<int>(i);
    loader.ReadAllFields();
    loader.ApplyOverrides();
    // A copy, because code run while the objects wake may add roots to the scene or remove them.
    std::vector<GameObject*> roots = scene->roots_;
    EndBuild(roots);
    // Copied so that a listener may add or remove listeners while it runs. One removed during this
    // round is still called if its turn had not come.
    auto listeners = sceneListeners_;
    for (auto& [id, fn] : listeners) fn(*scene, mode);
    return scene;
}

int World::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
    // Ids count upwards and are not handed out again on removal, so an old id does not hit a newer
    // listener.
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
