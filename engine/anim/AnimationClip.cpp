/*
 * Turns clip text into tracks of keys, ties those tracks to objects in a scene, and writes their
 * values at a given time. Reading goes from checked JSON to a clip that the library caches and
 * shares. For playback a track is first bound to its target, and then either applied at once or
 * queued, with the writes flushed later in one pass. What changes during playback (the key cursor,
 * the last discrete key) lives in the binding, so one clip can serve many players. A binding
 * points at its track, so the clip must outlive it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/FastMath.h"
#include "engine/anim/TrackBinding.h"
#include "engine/core/Codecs.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace vl {

// ---------------------------------------------------------------- tracks
namespace {
// The key at or before `time`, from the cursor: playing forward it is the same key or the
// next one, so the search runs only when a loop wrapped or the time jumped.
[[gnu::always_inline]] inline int FindKeyFrom(const AnimationTrack& t, float time, int& cursor) {
    // Returns -1 when there are no keys or `time` lies before the first one. The cursor is only a
    // hint, and one out of range restarts at 0. With times 0, 1, 2, cursor 0 and time 1.5, the
    // second test below finds key 1 without a search.
    const int n = t.keyCount();
    if (n == 0) return -1;
    const float* times = t.times.data();
    int c = (cursor >= 0 && cursor < n) ? cursor : 0;
    if (time >= times[c]) {
        if (c + 1 >= n || time < times[c + 1]) {
            cursor = c;
            return c;
        }
        if (c + 2 >= n || time < times[c + 2]) {
            cursor = c + 1;
            return c + 1;
        }
    }
    // upper_bound finds the first key later than `time`, so among keys sharing a time the last one
    // wins, as it does on the quick path above.
    c = static_cast<int>(std::upper_bound(times, times + n, time) - times) - 1;
    // Before the first key the result is -1, but the cursor is kept at 0 so that it remains a
    // valid index.
    cursor = c < 0 ? 0 : c;
    return c;
}

[[gnu::always_inline]] inline void EvaluateAt(const AnimationTrack& t, float time, int& cursor,
                                              float* out) {
    const int n = t.keyCount();
    // A track without keys leaves `out` as the caller had it.
    if (n == 0) return;
    const int k = FindKeyFrom(t, time, cursor);
    const size_t d = static_cast<size_t>(t.dims);
    // No blending outside the keys: the first value holds before them and the last one from the
    // final key on. A constant track holds its key's value until the next key.
    if (k < 0 || k >= n - 1 || t.interpolation == Interpolation::Constant) {
        // Values lie flat, `dims` floats per key: key 2 of a three-component track starts at index
        // 6.
        const size_t at = static_cast<size_t>(k < 0 ? 0 : k) * d;
        for (size_t i = 0; i < d; ++i) out[i] = t.values[at + i];
        return;
    }
    const size_t a = static_cast<size_t>(k);
    const float t0 = t.times[a];
    const float t1 = t.times[a + 1];
    const float* v0 = &t.values[a * d];
    const float* v1 = &t.values[(a + 1) * d];
    // The time test guards the division: two keys at one time give s = 1, which is the later
    // value. It also sends such a pair away from the Hermite branch.
    if (t.interpolation == Interpolation::Linear || !(t1 > t0)) {
        const float s = t1 > t0 ? (time - t0) / (t1 - t0) : 1.0f;
        for (size_t i = 0; i < d; ++i) out[i] = v0[i] + (v1[i] - v0[i]) * s;
        return;
    }
    // A segment leaves its left key by that key's out tangent and reaches the right key by its in
    // tangent; each component is its own curve.
    const float* m0 = &t.outTangents[a * d];
    const float* m1 = &t.inTangents[(a + 1) * d];
    for (size_t i = 0; i < d; ++i)
        out[i] = HermiteSegment(time, t0, v0[i], m0[i], t1, v1[i], m1[i]);
}

}  // namespace

int AnimationTrack::FindKey(float time, int& cursor) const {
    return FindKeyFrom(*this, time, cursor);
}

// `out` needs room for `dims` floats. The cursor belongs to the caller, so the track stays const
// and can be evaluated by several players at different times.
void AnimationTrack::Evaluate(float time, int& cursor, float* out) const {
    EvaluateAt(*this, time, cursor, out);
}

// ---------------------------------------------------------------- binding
namespace {
// Storage for bindings, carved from large blocks so that the bindings of one span lie side by
// side. Blocks are not freed or moved while the pool lives, which keeps handed-out pointers valid;
// returned spans are kept for reuse.
struct Pool {
    static constexpr int kBlock = 16384;
    std::vector<std::unique_ptr<TrackBinding[]>> blocks;
    // Starts as if full, so the first Take opens a block instead of reading the empty list.
    int used = kBlock;  // in the last block
    // Keyed by exact capacity: a returned span of 12 serves another request for 12, not one for
    // 10.
    std::unordered_map<int, std::vector<TrackBinding*>> spare;
};
Pool& ThePool() {
    static Pool pool;
    return pool;
}
}  // namespace

// Tries a returned span of the same size first, then a block of its own for a very large request,
// then the next free part of the current block. A capacity of zero or less gives an empty span.
BindingSpan BindingPool::Take(int capacity) {
    BindingSpan s;
    if (capacity <= 0) return s;
    Pool& p = ThePool();
    s.capacity = capacity;
    if (auto it = p.spare.find(capacity); it != p.spare.end() && !it->second.empty()) {
        s.data = it->second.back();
        it->second.pop_back();
        return s;
    }
    // The last block must stay the one `used` describes. With block A filled to 100, a request for
    // 20000 leaves the order big, A, and the next small span still starts at 100 in A. If the big
    // block is the only one, `used` is set to full so that nothing is carved from it.
    if (capacity > Pool::kBlock) {
        p.blocks.push_back(std::make_unique<TrackBinding[]>(static_cast<size_t>(capacity)));
        s.data = p.blocks.back().get();
        // Keep filling the previous block: swap the big one behind it.
        if (p.blocks.size() >= 2)
            std::swap(p.blocks[p.blocks.size() - 1], p.blocks[p.blocks.size() - 2]);
        else
            p.used = Pool::kBlock;
        return s;
    }
    // A span never crosses blocks. With 16380 used, a request for 10 opens a new block and the
    // last 4 places stay empty.
    if (p.used + capacity > Pool::kBlock) {
        p.blocks.push_back(std::make_unique<TrackBinding[]>(static_cast<size_t>(Pool::kBlock)));
        p.used = 0;
    }
    s.data = p.blocks.back().get() + p.used;
    p.used += capacity;
    return s;
}

void BindingPool::Give(BindingSpan& span) {
    if (span.data) {
        // Wiped before it is shelved, so the next taker doesn't inherit cursors, last keys or
        // targets from the previous one.
        for (int i = 0; i < span.capacity; ++i) span.data[i] = TrackBinding{};
        ThePool().spare[span.capacity].push_back(span.data);
    }
    // Emptying the caller's span makes a second Give of the same variable do nothing.
    span = BindingSpan{};
}

namespace {
bool IsRendererProperty(TrackProperty p) {
    switch (p) {
        case TrackProperty::Sprite:
        case TrackProperty::Color:
        case TrackProperty::Alpha:
        case TrackProperty::FlipX:
        case TrackProperty::FlipY:
        case TrackProperty::RendererEnabled:
            return true;
        default:
            return false;
    }
}

// Recognises a float field by its read and write functions being those made for float. BindTrack
// relies on this before it treats the field's address as a float pointer.
bool IsFloatField(const FieldInfo& f) {
    static const FieldOps floatOps = FieldOpsOf<float>::Make();
    return f.ops.read == floatOps.read && f.ops.write == floatOps.write;
}
}  // namespace

// Resolves a track's path and property to one live object below `root`. On failure `out.object`
// stays null, which the apply and flush steps skip, while `out.track` is set regardless. `why` may
// be null, and it is left untouched when `root` is null.
bool BindTrack(const AnimationTrack& track, GameObject* root, TrackBinding& out, std::string* why) {
    out = TrackBinding{};
    out.track = &track;
    if (!root) return false;
    // An empty path means the root itself.
    Transform* tr = track.path.empty() ? root->transform() : root->transform()->Find(track.path);
    if (!tr) {
        if (why) *why = "no child " + track.path;
        return false;
    }
    GameObject* go = tr->gameObject();
    Object* target = nullptr;
    if (track.property == TrackProperty::Active) {
        target = go;
    } else if (IsRendererProperty(track.property)) {
        target = go->GetComponent<SpriteRenderer>();
        if (!target && why) *why = "no sprite renderer on " + go->Path();
    } else if (track.property == TrackProperty::Field) {
        const TypeInfo* type = TypeRegistry::Find(track.componentType);
        Component* c = type ? go->GetComponent(type) : nullptr;
        const FieldInfo* f = c ? c->GetType()->FindField(track.field) : nullptr;
        if (!c) {
            if (why) *why = "no " + track.componentType + " on " + go->Path();
        } else if (!f || !IsFloatField(*f)) {
            if (why) *why = track.componentType + " has no float field " + track.field;
        } else {
            target = c;
            // The field's address inside the component is kept, so playback needs no lookup by
            // name. It is good only while the component lives, which the handle check before each
            // write covers.
            out.field = static_cast<float*>(f->Get(static_cast<Object*>(c)));
        }
    } else {
        target = tr;
    }
    if (!target) return false;
    // Both are kept: the pointer for direct access, the handle to find out later whether the
    // object still exists.
    out.object = target;
    out.target = target->handle();
    return true;
}

namespace {
// Splits playback in two: these properties are evaluated and written at every step, the others
// only when their key changes. IsDiscrete below must give the opposite answer for each property,
// so a new one has to be placed in both.
bool IsContinuous(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
        case TrackProperty::Scale:
        case TrackProperty::Rotation:
        case TrackProperty::Color:
        case TrackProperty::Alpha:
        case TrackProperty::Field:
            return true;
        default:
            return false;
    }
}

// Writes a continuous track's evaluated value into its target.
[[gnu::always_inline]] inline void WriteValue(const TrackBinding& b, const float* v) {
    const AnimationTrack& t = *b.track;
    switch (t.property) {
        case TrackProperty::Position:
        case TrackProperty::Scale: {
            auto* tr = static_cast<Transform*>(b.object);
            const bool pos = t.property == TrackProperty::Position;
            // Starts from the current value so that a track with two components leaves z as it is.
            Vec3 p = pos ? tr->localPosition() : tr->localScale();
            p.x = v[0];
            p.y = v[1];
            if (t.dims >= 3) p.z = v[2];
            if (pos)
                tr->SetLocalPosition(p);
            else
                tr->SetLocalScale(p);
            return;
        }
        case TrackProperty::Rotation: {
            float sn, cs;
            // The track holds degrees and the quaternion needs half the angle in radians, hence pi
            // / 360. A key of 90 gives 0.785, so both the cosine and the sine are about 0.707, a
            // turn about z.
            anim::SinCos(v[0] * (3.14159265358979f / 360.0f), sn, cs);
            static_cast<Transform*>(b.object)->SetLocalRotation(Quat(cs, 0, 0, sn));
            return;
        }
        case TrackProperty::Color:
            static_cast<SpriteRenderer*>(b.object)->color = Color(v[0], v[1], v[2], v[3]);
            return;
        case TrackProperty::Alpha:
            static_cast<SpriteRenderer*>(b.object)->color.a = v[0];
            return;
        case TrackProperty::Field:
            *b.field = v[0];
            return;
        default:
            return;
    }
}

// Discrete tracks write only when the key changes, so that a flag an author's code set
// between keys is not fought every frame.
void WriteDiscrete(TrackBinding& b, float time) {
    const AnimationTrack& t = *b.track;
    int k = FindKeyFrom(t, time, b.cursor);
    // Before the first key its value already applies, as with continuous tracks.
    if (k < 0) k = 0;
    if (k == b.lastKey) return;
    b.lastKey = k;
    // Flags are stored as 0 or 1 and read back with a threshold. Sprite keys carry a 0 here, which
    // their case ignores.
    const bool on = t.values.empty() ? false : t.values[static_cast<size_t>(k)] >= 0.5f;
    switch (t.property) {
        case TrackProperty::Sprite: {
            auto* r = static_cast<SpriteRenderer*>(b.object);
            const std::string& s = t.sprites[static_cast<size_t>(k)];
            // Comparing first avoids assigning a name the renderer already has.
            if (r->sprite != s) r->sprite = s;
            return;
        }
        case TrackProperty::FlipX:
            static_cast<SpriteRenderer*>(b.object)->flipX = on;
            return;
        case TrackProperty::FlipY:
            static_cast<SpriteRenderer*>(b.object)->flipY = on;
            return;
        case TrackProperty::RendererEnabled: {
            auto* r = static_cast<SpriteRenderer*>(b.object);
            if (r->enabled() != on) r->SetEnabled(on);
            return;
        }
        case TrackProperty::Active: {
            auto* go = static_cast<GameObject*>(b.object);
            if (go->activeSelf() != on) go->SetActive(on);
            return;
        }
        default:
            return;
    }
}
}  // namespace

void ApplyTrack(TrackBinding& b, float time) {
    ApplyTracks(&b, 1, time);
}

__attribute__((hot)) void ApplyTracks(TrackBinding* bindings, int count, float time) {
    // In batches: first every value (key steps and curves, reading only clip data), then
    // every write, back to back, so the writes' memory traffic overlaps instead of waiting
    // behind the arithmetic of each track.
    constexpr int kBatch = 16;
    // Four floats fit the widest value, a colour.
    float values[kBatch][4];
    bool live[kBatch];
    for (int base = 0; base < count; base += kBatch) {
        const int n = count - base < kBatch ? count - base : kBatch;
        TrackBinding* b = bindings + base;
        for (int i = 0; i < n; ++i) {
            // A destroyed target's handle no longer resolves to the stored pointer, so its binding
            // is passed over. The answer is remembered because the write loop must not read a
            // value that was never evaluated.
            live[i] = b[i].object && ObjectTable::Lookup(b[i].target) == b[i].object;
            if (live[i] && IsContinuous(b[i].track->property))
                EvaluateAt(*b[i].track, time, b[i].cursor, values[i]);
        }
        for (int i = 0; i < n; ++i) {
            if (!live[i]) continue;
            if (IsContinuous(b[i].track->property))
                WriteValue(b[i], values[i]);
            else
                WriteDiscrete(b[i], time);
        }
    }
}

// Evaluates now but leaves the writing to FlushWrites. The queue stores pointers to the bindings,
// so these must neither move nor be freed before the flush. Each binding needs its track set, even
// if no target was found. Discrete tracks queue only their time, since their key is looked up at
// the flush.
void QueueTracks(TrackBinding* bindings, int count, float time, std::vector<PendingWrite>& out) {
    for (int i = 0; i < count; ++i) {
        TrackBinding& b = bindings[i];
        PendingWrite& w = out.emplace_back();
        w.binding = &b;
        w.time = time;
        if (IsContinuous(b.track->property)) EvaluateAt(*b.track, time, b.cursor, w.value);
    }
}

__attribute__((hot)) void FlushWrites(std::vector<PendingWrite>& queue) {
    const size_t n = queue.size();
    PendingWrite* q = queue.data();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        // Near the end of the queue there is no entry that far ahead, so the last 8 writes ask for
        // nothing.
        if (i + kAhead < n) {
            // Ask for the target a few writes ahead: the whole of a transform-sized object.
            const char* o = reinterpret_cast<const char*>(q[i + kAhead].binding->object);
            // Five cache lines of 64 bytes, fetched for writing. A prefetch is only a hint and
            // doesn't fault, so a null or stale object pointer does no harm here.
            for (int at = 0; at < 320; at += 64) __builtin_prefetch(o + at, 1);
        }
        PendingWrite& w = q[i];
        TrackBinding& b = *w.binding;
        // Checked now, not when queued: an event of another animator may have destroyed it.
        if (!b.object || ObjectTable::Lookup(b.target) != b.object) continue;
        if (IsContinuous(b.track->property))
            WriteValue(b, w.value);
        else
            WriteDiscrete(b, w.time);
    }
    // Clearing keeps the vector's capacity, so a queue reused each frame stops allocating once it
    // has reached its largest size.
    queue.clear();
}

// Poses the objects once, without keeping any state: each call binds every track afresh, so the
// path and component lookups are paid each time. Tracks that find no target are skipped without a
// message.
void AnimationClip::SampleOn(GameObject* root, float time) const {
    if (!root) return;
    // Time is held to the clip, not wrapped, even for a looping clip: 5 seconds into a 2 second
    // clip samples its end.
    const float t = std::clamp(time, 0.0f, length);
    for (const AnimationTrack& track : tracks) {
        TrackBinding b;
        if (BindTrack(track, root, b)) ApplyTrack(b, t);
    }
}

// ---------------------------------------------------------------- reading
namespace {
struct PropertyName {
    const char* name;
    TrackProperty property;
};
constexpr PropertyName kProperties[] = {
    {"position", TrackProperty::Position},
    {"rotation", TrackProperty::Rotation},
    {"scale", TrackProperty::Scale},
    {"sprite", TrackProperty::Sprite},
    {"color", TrackProperty::Color},
    {"alpha", TrackProperty::Alpha},
    {"flipX", TrackProperty::FlipX},
    {"flipY", TrackProperty::FlipY},
    {"enabled", TrackProperty::RendererEnabled},
    {"active", TrackProperty::Active},
    {"field", TrackProperty::Field},
};

bool IsDiscrete(TrackProperty p) {
    return p == TrackProperty::Sprite || p == TrackProperty::FlipX || p == TrackProperty::FlipY ||
           p == TrackProperty::RendererEnabled || p == TrackProperty::Active;
}

// A key value as floats; `dims` is fixed by the first key.
bool ReadValue(const Json& j, TrackProperty p, int& dims, float* out) {
    switch (p) {
        case TrackProperty::Position:
        case TrackProperty::Scale: {
            if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return false;
                out[i] = j[i].get<float>();
                // Tested after narrowing to float, so a number too large for a float is refused as
                // well.
                if (!std::isfinite(out[i])) return false;
            }
            const int n = static_cast<int>(j.size());
            // The first key leaves `dims` at 2 or 3 and later keys must match: after [1,2], a key
            // of [1,2,3] fails, and the whole track with it.
            if (dims == 0) dims = n;
            return n == dims;
        }
        case TrackProperty::Color: {
            Color c;
            if (!ParseColor(j, c)) return false;
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
            dims = 4;
            return true;
        }
        case TrackProperty::FlipX:
        case TrackProperty::FlipY:
        case TrackProperty::RendererEnabled:
        case TrackProperty::Active:
            dims = 1;
            if (j.is_boolean()) {
                out[0] = j.get<bool>() ? 1.0f : 0.0f;
                return true;
            }
            // Integers 0 and 1 stand for false and true; 2 or 1.0 is refused.
            if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
                out[0] = static_cast<float>(j.get<int64_t>());
                return true;
            }
            return false;
        default:
            dims = 1;
            if (!j.is_number()) return false;
            out[0] = j.get<float>();
            return std::isfinite(out[0]);
    }
}

// Takes one slope per component, or a single number for all of them. The text "inf" is accepted
// only when the track has one component.
bool ReadTangent(const Json& j, int dims, float* out) {
    if (dims == 1) {
        if (j.is_number()) {
            out[0] = j.get<float>();
            return std::isfinite(out[0]);
        }
        if (j.is_string() && (j.get<std::string>() == "inf")) {
            out[0] = INFINITY;
            return true;
        }
        return false;
    }
    if (j.is_number()) {
        // One slope for every component.
        const float v = j.get<float>();
        for (int i = 0; i < dims; ++i) out[i] = v;
        return std::isfinite(v);
    }
    if (!j.is_array() || static_cast<int>(j.size()) != dims) return false;
    for (int i = 0; i < dims; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return false;
        out[i] = j[static_cast<size_t>(i)].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Fills `t` as it reads, so after a failure `t` is half built and the caller must drop it; `why`
// then holds the reason.
bool ReadTrack(const Json& j, AnimationTrack& t, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    if (auto it = j.find("path"); it != j.end()) {
        if (!it->is_string()) {
            why = "path must be text";
            return false;
        }
        t.path = it->get<std::string>();
    }
    auto pit = j.find("property");
    if (pit == j.end() || !pit->is_string()) {
        why = "no property";
        return false;
    }
    const std::string prop = pit->get<std::string>();
    bool found = false;
    for (const PropertyName& p : kProperties)
        if (prop == p.name) {
            t.property = p.property;
            found = true;
        }
    if (!found) {
        why = "unknown property " + prop;
        return false;
    }
    if (t.property == TrackProperty::Field) {
        auto c = j.find("component");
        auto f = j.find("field");
        if (c == j.end() || !c->is_string() || f == j.end() || !f->is_string()) {
            why = "a field track needs \"component\" and \"field\"";
            return false;
        }
        t.componentType = c->get<std::string>();
        t.field = f->get<std::string>();
    }
    t.interpolation = Interpolation::Linear;
    if (auto it = j.find("interpolation"); it != j.end()) {
        const std::string s = it->is_string() ? it->get<std::string>() : std::string();
        if (s == "constant")
            t.interpolation = Interpolation::Constant;
        else if (s == "linear")
            t.interpolation = Interpolation::Linear;
        else if (s == "hermite")
            t.interpolation = Interpolation::Hermite;
        else {
            why = "interpolation must be constant, linear or hermite";
            return false;
        }
    }
    // Flags and sprites can't be blended, so a valid "linear" or "hermite" on them becomes
    // constant. An unknown word has already been refused above.
    if (IsDiscrete(t.property)) t.interpolation = Interpolation::Constant;
    auto kit = j.find("keys");
    if (kit == j.end() || !kit->is_array() || kit->empty()) {
        why = "no keys";
        return false;
    }
    int dims = 0;
    std::vector<bool> hasTangents;
    for (size_t i = 0; i < kit->size(); ++i) {
        const Json& k = (*kit)[i];
        const std::string at = "key " + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4) || !k[0].is_number()) {
            why = at + " must be [time, value] or [time, value, in, out]";
            return false;
        }
        const float time = k[0].get<float>();
        // Times may repeat but not go back, which the binary search in FindKeyFrom depends on. Two
        // keys at 1 second make a jump: the value runs towards the first of them and takes the
        // second from 1 on.
        if (!std::isfinite(time) || time < 0 || (!t.times.empty() && time < t.times.back())) {
            why = at + ": times must be finite, from 0 and in order";
            return false;
        }
        float v[4] = {0, 0, 0, 0};
        if (t.property == TrackProperty::Sprite) {
            if (!k[1].is_string()) {
                why = at + ": a sprite key holds a sprite name";
                return false;
            }
            t.sprites.push_back(k[1].get<std::string>());
            // A sprite key also stores one zero in `values`, which keeps that array in step with
            // the key index.
            dims = 1;
        } else if (!ReadValue(k[1], t.property, dims, v)) {
            why = at + ": wrong value for " + prop;
            return false;
        }
        t.times.push_back(time);
        for (int d = 0; d < dims; ++d) t.values.push_back(v[d]);
        // Tangents are stored for each key, whatever the interpolation, so they share the index of
        // `values`. Keys written without them get zeros, which the smoothing below replaces
        // between the ends.
        float in[4] = {0, 0, 0, 0}, out[4] = {0, 0, 0, 0};
        if (k.size() == 4) {
            if (!ReadTangent(k[2], dims, in) || !ReadTangent(k[3], dims, out)) {
                why = at + ": wrong tangents";
                return false;
            }
        }
        hasTangents.push_back(k.size() == 4);
        for (int d = 0; d < dims; ++d) {
            t.inTangents.push_back(in[d]);
            t.outTangents.push_back(out[d]);
        }
    }
    t.dims = dims < 1 ? 1 : dims;
    // Hermite keys written without tangents get smooth ones: the slope between their
    // neighbours, flat at the ends.
    if (t.interpolation == Interpolation::Hermite) {
        const int n = t.keyCount();
        const size_t d = static_cast<size_t>(t.dims);
        // Skipping the first and last key leaves their zero tangents. For values 0, 5, 4 at times
        // 0, 1, 2 the middle slope is (4 - 0) / 2 = 2, used on both sides of the key. Tangents
        // given in the file are kept.
        for (int i = 1; i + 1 < n; ++i) {
            if (hasTangents[static_cast<size_t>(i)]) continue;
            const size_t a = static_cast<size_t>(i - 1), b = static_cast<size_t>(i + 1);
            const float span = t.times[b] - t.times[a];
            for (size_t c = 0; c < d; ++c) {
                const float slope =
                    span > 0 ? (t.values[b * d + c] - t.values[a * d + c]) / span : 0;
                t.inTangents[static_cast<size_t>(i) * d + c] = slope;
                t.outTangents[static_cast<size_t>(i) * d + c] = slope;
            }
        }
    }
    return true;
}

bool ReadEvent(const Json& j, AnimationEvent& e, std::string& why) {
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("method") ||
        !j["method"].is_string()) {
        why = "an event needs \"time\" and \"method\"";
        return false;
    }
    e.time = j["time"].get<float>();
    e.method = j["method"].get<std::string>();
    if (!std::isfinite(e.time) || e.time < 0) {
        why = "event time must be finite and from 0";
        return false;
    }
    if (auto it = j.find("arg"); it != j.end()) {
        // Whole numbers are tested before numbers in general, because an integer passes both tests
        // and would otherwise become a float. A missing or null argument leaves the event's
        // default.
        if (it->is_boolean())
            e.arg = Arg::Bool(it->get<bool>());
        else if (it->is_number_integer())
            e.arg = Arg::Int(static_cast<int>(it->get<int64_t>()));
        else if (it->is_number())
            e.arg = Arg::Float(it->get<float>());
        else if (it->is_string())
            e.arg = Arg::String(it->get<std::string>());
        else if (!it->is_null()) {
            why = "event argument must be a bool, a number or text";
            return false;
        }
    }
    return true;
}

// Cuts at the first dot of the file name, not the last: "anim/hero.walk.json" gives "hero".
std::string StemOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}
}  // namespace

// Errors have two levels. A wrong clip-level entry (loop, length, or tracks and events that aren't
// lists) refuses the clip and returns null, while a single bad track or event is left out with a
// warning and the rest still loads.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& label) {
    auto warn = [&](const std::string& text) {
        Log::Write(LogLevel::Warning, "animation clip " + label + ": " + text, label);
    };
    if (!j.is_object()) {
        warn("not a clip (an object with tracks)");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->path = label;
    clip->name = StemOf(label);
    if (auto it = j.find("name"); it != j.end() && it->is_string())
        clip->name = it->get<std::string>();
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) {
            warn("loop must be true or false");
            return nullptr;
        }
        clip->loop = it->get<bool>();
    }
    float end = 0;
    if (auto it = j.find("tracks"); it != j.end()) {
        if (!it->is_array()) {
            warn("tracks must be a list");
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            AnimationTrack t;
            std::string why;
            if (!ReadTrack((*it)[i], t, why)) {
                warn("track " + std::to_string(i) + " left out: " + why);
                continue;
            }
            // An accepted track has at least one key and its times are in order, so the last time
            // exists and is the latest.
            end = std::max(end, t.times.back());
            clip->tracks.push_back(std::move(t));
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) {
            warn("events must be a list");
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            AnimationEvent e;
            std::string why;
            if (!ReadEvent((*it)[i], e, why)) {
                warn("event " + std::to_string(i) + " left out: " + why);
                continue;
            }
            end = std::max(end, e.time);
            clip->events.push_back(std::move(e));
        }
    }
    // By default the clip ends at its latest key or event: keys up to 1.2 and an event at 1.5 give
    // 1.5. An explicit length replaces this, shorter or longer. A clip whose only times are 0
    // needs one to pass the minimum below.
    clip->length = end;
    if (auto it = j.find("length"); it != j.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            warn("length must be a number");
            return nullptr;
        }
        clip->length = it->get<float>();
    }
    // Shorter than a millisecond cannot be played meaningfully at any frame rate.
    if (!(clip->length >= 0.001f)) {
        warn("a clip needs a length of at least 0.001 seconds");
        return nullptr;
    }
    // Stable, so events at the same time keep the order of the file.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Moving late events to the end keeps the list sorted, since they are already its last entries
    // and all receive the same time.
    for (AnimationEvent& e : clip->events) {
        if (e.time > clip->length) {
            warn("event " + e.method + " at " + std::to_string(e.time) +
                 " s lies after the clip's end; it fires at the end");
            e.time = clip->length;
        }
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromText(std::string_view text,
                                                       const std::string& label) {
    // The checked parse: no exception, and nesting beyond the reader's limit is refused with
    // the position, so a crafted clip cannot exhaust the stack.
    Json j;
    if (!ParseJsonFile(text, "animation clip " + label, label, j)) return nullptr;
    return FromJson(j, label);
}

// ---------------------------------------------------------------- library
namespace {
// Two separate maps, so that a clip made in code can't be mistaken for a file's cached result. The
// shared pointers let a clip outlive its entry for as long as a player holds it.
struct ClipStore {
    // Loaded files by content root and path; none for a file that could not be used.
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> files;
    // Clips made in code, by the path they were added under.
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> added;
};
ClipStore& Store() {
    static ClipStore store;
    return store;
}
}  // namespace

std::shared_ptr<const AnimationClip> ClipLibrary::Get(std::string_view path) {
    // Without a current world the root falls back to "content".
    World* w = World::Current();
    return Get(w ? w->contentRoot() : std::string("content"), path);
}

std::shared_ptr<const AnimationClip> ClipLibrary::Get(const std::string& root,
                                                      std::string_view path) {
    ClipStore& store = Store();
    // Clips added in code come first and ignore the root, so they stand in for a file of the same
    // path.
    if (auto it = store.added.find(std::string(path)); it != store.added.end()) return it->second;
    // The root is part of the key, so the same path under two roots is two entries. The newline
    // keeps the parts apart: "a" with "b/c" differs from "a/b" with "c".
    std::string key = root;
    key += '\n';
    key += path;
    if (auto it = store.files.find(key); it != store.files.end()) return it->second;
    std::shared_ptr<const AnimationClip> clip;
    const std::string label(path);
    const std::string file = ContentPath(root, path);
    std::string text;
    if (file.empty()) {
        Log::Write(LogLevel::Warning, "animation clip " + label + ": not a content path", label);
    } else if (!ReadTextFile(file, text)) {
        Log::Write(LogLevel::Warning, "animation clip " + label + ": cannot read " + file, label);
    } else {
        clip = AnimationClip::FromText(text, label);
    }
    // A failure is stored too, as null. A missing or broken file is therefore read and reported
    // once, and later calls return null quietly until Clear.
    store.files.emplace(std::move(key), clip);
    return clip;
}

void ClipLibrary::Add(std::string path, std::shared_ptr<const AnimationClip> clip) {
    // A null clip is ignored, and adding under a known path replaces the entry. Players that
    // already hold the former clip keep it.
    if (clip) Store().added[std::move(path)] = std::move(clip);
}

void ClipLibrary::Clear() {
    // Drops clips made in code as well as loaded files, so the former must be added again
    // afterwards, while files are read again on demand.
    Store().files.clear();
    Store().added.clear();
}

size_t ClipLibrary::Count() {
    // Includes the entries of files that could not be used, so this may exceed the number of
    // playable clips.
    return Store().files.size() + Store().added.size();
}

}  // namespace vl
