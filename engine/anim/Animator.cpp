/*
 * Plays animation clips on an object, one state at a time. Build turns the authored states into
 * indices and clip slots, Enter makes a state current, and RefreshHot copies what that state needs
 * into the hot members that Advance reads. Advance moves the time on, then either queues the pose
 * or writes it at once, fires the events passed and hands over to the next state. Anything that
 * changes the current state, a slot's clip or its bindings has to end in RefreshHot, or the hot
 * pointers go stale.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderComponents.h"

namespace vl {

void AnimatorState::Reflect(StructBuilder<AnimatorState>& b) {
    b.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("next", &AnimatorState::next)
        .Field("speedParameter", &AnimatorState::speedParameter)
        .Field("exitTrigger", &AnimatorState::exitTrigger);
}

void AnimatorParameter::Reflect(StructBuilder<AnimatorParameter>& b) {
    b.Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("value", &AnimatorParameter::value);
}

void AnimatorClipOverride::Reflect(StructBuilder<AnimatorClipOverride>& b) {
    b.Field("original", &AnimatorClipOverride::original)
        .Field("replacement", &AnimatorClipOverride::replacement);
}

// Animation events find their operation by registered name in SendEvent, which goes over every
// component of the object, this animator included. An event named Play can therefore change the
// state while FireEvents is still running.
void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.Field("states", &Animator::states)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("cullingMode", &Animator::cullingMode)
        .Field("parameters", &Animator::parameters)
        .Field("overrides", &Animator::overrides)
        .Method("Play", &Animator::PlayByName)
        .Method("SetTrigger", &Animator::SetTriggerByName)
        .Method("ResetTrigger", &Animator::ResetTriggerByName)
        .Method("SetSpeed", &Animator::SetSpeed);
}

namespace {
// One warning per clip track that finds nothing to move, not one per animator: a crowd of
// ten thousand copies would otherwise fill the log with the same line.
bool FirstTimeFor(const std::string& key) {
    // The set lasts for the whole run, so a track that failed once stays quiet on later animators
    // and rebuilds too.
    static std::unordered_set<std::string> seen;
    return seen.insert(key).second;
}
}  // namespace

Animator::Animator() {
    AnimationSystem::Retain();
}

// Leaves the system before the binding blocks go back to the pool, so a registered animator is not
// left holding returned bindings. Release pairs with the Retain in the constructor.
Animator::~Animator() {
    if (registryIndex_ >= 0) AnimationSystem::Remove(this);
    ReleaseBindings();
    AnimationSystem::Release();
}

void Animator::Awake() {
    // A component woken earlier may have played a state already; keep it.
    if (!built_) Build();
}

void Animator::OnEnable() {
    if (!built_) Build();
    // The default state is entered only when nothing is current, so an animator that is disabled
    // and enabled again goes on from its old state and time. One with no states is still added to
    // the system, but Advance returns at once for it.
    if (current_ < 0 && !rt_.empty()) {
        int s = defaultState.empty() ? 0 : FindState(defaultState);
        if (s < 0) {
            Log::Warning("Animator: no state " + defaultState + " to start in; starting in " +
                             states.front().name,
                         gameObject());
            s = 0;
        }
        Enter(s, 0);
    }
    AnimationSystem::Add(this);
}

void Animator::OnDisable() {
    AnimationSystem::Remove(this);
}

// ---------------------------------------------------------------- building
void Animator::ReleaseBindings() {
    for (ClipSlot& s : slots_) BindingPool::Give(s.bindings);
}

// Sets everything up again from the authored fields. built_ is set first because OverrideClip,
// called near the end, would otherwise call Build again without end. hotSlot_ is cleared because
// it points into slots_, which is emptied here.
void Animator::Build() {
    built_ = true;
    ReleaseBindings();
    hotSlot_ = nullptr;
    current_ = -1;
    // rt_ runs parallel to states, and values_ to parameters; the indices kept in StateRt rely on
    // both.
    rt_.assign(states.size(), StateRt{});
    slots_.clear();
    values_.clear();
    for (const AnimatorParameter& p : parameters) values_.push_back(p.value);
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        StateRt& r = rt_[i];
        if (s.clip.empty()) {
            Log::Warning("Animator: state " + s.name + " has no clip", gameObject());
            continue;
        }
        auto clip = ClipLibrary::Get(s.clip);
        if (!clip) continue;  // the library has said why
        // States that play the same clip share one slot, and so one set of bindings and one
        // override. Slots are added here alone, since hotSlot_ points into the vector and growing
        // it later could move them.
        for (size_t k = 0; k < slots_.size(); ++k)
            if (slots_[k].source == clip) r.slot = static_cast<int>(k);
        if (r.slot < 0) {
            r.slot = static_cast<int>(slots_.size());
            ClipSlot slot;
            // source stays the authored clip, while playing may be replaced; OverrideClip matches
            // by source and ClearOverrides goes back to it.
            slot.source = clip;
            slot.playing = clip;
            slots_.push_back(std::move(slot));
        }
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        StateRt& r = rt_[i];
        if (!s.next.empty()) {
            // Without a valid next state the index stays -1, and a clip that does not loop then
            // holds its last pose.
            r.next = FindState(s.next);
            if (r.next < 0)
                Log::Warning("Animator: state " + s.name + " names a next state " + s.next +
                                 " that does not exist",
                             gameObject());
        }
        // A speed parameter nobody authored starts at 1, so the state still plays.
        if (!s.speedParameter.empty())
            r.speedParam = EnsureParam(s.speedParameter, AnimatorParameterType::Float, 1);
        if (!s.exitTrigger.empty())
            r.exitTrigger = EnsureParam(s.exitTrigger, AnimatorParameterType::Trigger, 0);
    }
    // Needs the slots built above. No state is current yet, so the RefreshHot inside just leaves
    // the hot members empty.
    for (const AnimatorClipOverride& o : overrides) OverrideClip(o.original, o.replacement);
    clipListDirty_ = true;
    // Renderers under the animator decide whether it is on screen.
    renderers_.clear();
    std::vector<SpriteRenderer*> rs;
    // Taken once per Build, so renderers added later do not count for culling. Handles are kept
    // rather than pointers because a renderer may be destroyed in the meantime; MeasureBounds
    // skips handles that no longer resolve.
    gameObject()->GetComponentsInChildren(rs, true);
    for (SpriteRenderer* r : rs) renderers_.push_back(r->handle());
    boundsValid_ = false;
    boundsAge_ = static_cast<int>(handle().index % 32u);
    root_ = transform();
}

// A linear search where the first of several equal names wins. Build resolves next states through
// it once, so stepping needs no names.
int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animator::FindParam(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// An existing parameter keeps its own type and value; the arguments describe a new one only. A
// speed parameter authored as 0 thus stays 0 and holds its state still. Both lists grow together
// at the end, so indices handed out earlier stay valid.
int Animator::EnsureParam(std::string_view name, AnimatorParameterType type, float value) {
    int i = FindParam(name);
    if (i >= 0) return i;
    parameters.push_back(AnimatorParameter{std::string(name), type, value});
    values_.push_back(value);
    return static_cast<int>(parameters.size()) - 1;
}

void Animator::BindSlot(ClipSlot& slot) {
    // Set even when there is no clip to bind, so RefreshHot does not try again on each call.
    slot.bound = true;
    BindingPool::Give(slot.bindings);
    if (!slot.playing) return;
    slot.bindings = BindingPool::Take(static_cast<int>(slot.playing->tracks.size()));
    for (const AnimationTrack& t : slot.playing->tracks) {
        TrackBinding b;
        std::string why;
        if (BindTrack(t, gameObject(), b, &why)) {
            // Tracks that find no target are left out and the rest packed together, so a position
            // in data is not a track index. The block is sized for every track and cannot
            // overflow.
            slot.bindings.data[slot.bindings.count++] = b;
        } else if (FirstTimeFor(slot.playing->path + "|" + slot.playing->name + "|" +
                                std::to_string(&t - slot.playing->tracks.data()))) {
            Log::Warning("Animator: clip " + slot.playing->name + " moves nothing on " +
                             (t.path.empty() ? std::string("itself") : t.path) + ": " + why,
                         gameObject());
        }
    }
}

// ---------------------------------------------------------------- states
void Animator::Enter(int state, double time) {
    current_ = state;
    time_ = time;
    includeStart_ = true;
    ++serial_;
    const int slot = rt_[static_cast<size_t>(state)].slot;
    if (slot >= 0 && !slots_[static_cast<size_t>(slot)].bound)
        BindSlot(slots_[static_cast<size_t>(slot)]);
    RefreshHot();
}

// Copies the current state's data so that Advance needs no indexing. The state's speed is a copy
// too: an edit to states shows up after the next call. A state without a clip leaves hotSlot_
// null, which makes Advance do nothing.
void Animator::RefreshHot() {
    hotSlot_ = nullptr;
    hotClip_ = nullptr;
    hotBindings_ = nullptr;
    hotCount_ = 0;
    if (current_ < 0) return;
    const StateRt& r = rt_[static_cast<size_t>(current_)];
    if (r.slot >= 0) {
        hotSlot_ = &slots_[static_cast<size_t>(r.slot)];
        if (!hotSlot_->bound) BindSlot(*hotSlot_);
        if (!hotSlot_->playing) hotSlot_ = nullptr;
    }
    if (hotSlot_) {
        hotClip_ = hotSlot_->playing.get();
        hotBindings_ = hotSlot_->bindings.data;
        hotCount_ = hotSlot_->bindings.count;
    }
    hotRate_ = states[static_cast<size_t>(current_)].speed;
    hotNext_ = r.next;
    hotSpeedParam_ = r.speedParam;
    hotExit_ = r.exitTrigger;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!built_) Build();
    if (layer > 0) {
        Log::Warning("Animator: no layer " + std::to_string(layer) + " (there is one layer, 0)",
                     gameObject());
        return;
    }
    const int s = FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator: no state named " + std::string(stateName), gameObject());
        return;
    }
    // Minus infinity means "play unless already playing": it leaves the current state running and
    // starts any other from 0. A finite time restarts even the current state.
    if (std::isinf(normalizedTime) && normalizedTime < 0) {
        if (s == current_) return;
        normalizedTime = 0;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    const int slot = rt_[static_cast<size_t>(s)].slot;
    const AnimationClip* clip =
        slot >= 0 ? slots_[static_cast<size_t>(slot)].playing.get() : nullptr;
    // The fraction becomes seconds of the clip now playing, override included: 0.5 of a 2 second
    // clip starts at 1. The pose follows with the next Advance.
    Enter(s, clip ? static_cast<double>(normalizedTime) * clip->length : 0.0);
}

bool Animator::HasState(std::string_view stateName) const {
    return FindState(stateName) >= 0;
}

bool Animator::IsInState(std::string_view stateName) const {
    return current_ >= 0 && states[static_cast<size_t>(current_)].name == stateName;
}

const std::string& Animator::currentStateName() const {
    // A static, so the returned reference outlives the call when no state is current.
    static const std::string none;
    return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

const AnimationClip* Animator::currentClip() const {
    if (current_ < 0) return nullptr;
    const int slot = rt_[static_cast<size_t>(current_)].slot;
    return slot >= 0 ? slots_[static_cast<size_t>(slot)].playing.get() : nullptr;
}

// time_ is not wrapped, so whole numbers count passes: 4.5 seconds into a 2 second loop gives
// 2.25. A clip that does not loop also goes above 1 while its last pose is held.
float Animator::normalizedTime() const {
    const AnimationClip* c = currentClip();
    return c ? static_cast<float>(time_ / c->length) : 0.0f;
}

float Animator::currentStateLength() const {
    const AnimationClip* c = currentClip();
    return c ? c->length : 0.0f;
}

// Unlike Play, this always restarts and writes the first pose at once, without waiting for a step.
// Events do not fire here; one at time 0 fires on the next Advance.
void Animator::ResetToState(std::string_view stateName) {
    if (!built_) Build();
    const int s = FindState(stateName);
    if (s < 0) {
        Log::Warning("Animator: no state named " + std::string(stateName), gameObject());
        return;
    }
    Enter(s, 0);
    const int slot = rt_[static_cast<size_t>(s)].slot;
    if (slot >= 0) Pose(slots_[static_cast<size_t>(slot)], 0);
}

// ---------------------------------------------------------------- parameters
void Animator::SetFloat(std::string_view name, float value) {
    values_[static_cast<size_t>(EnsureParam(name, AnimatorParameterType::Float, 0))] = value;
}
// An unknown name reads as 0 and is not created; GetInteger and GetBool build on this.
float Animator::GetFloat(std::string_view name) const {
    const int i = FindParam(name);
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}
void Animator::SetInteger(std::string_view name, int value) {
    // Floats hold whole numbers exactly up to 16777216; larger values may be rounded.
    values_[static_cast<size_t>(EnsureParam(name, AnimatorParameterType::Int, 0))] =
        static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(std::lround(GetFloat(name)));
}
void Animator::SetBool(std::string_view name, bool value) {
    values_[static_cast<size_t>(EnsureParam(name, AnimatorParameterType::Bool, 0))] =
        value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0;
}
// The value stays 1 until Advance uses it in a state that has this exit trigger and a next state,
// or until ResetTrigger. A trigger set too early therefore waits for such a state.
void Animator::SetTrigger(std::string_view name) {
    values_[static_cast<size_t>(EnsureParam(name, AnimatorParameterType::Trigger, 0))] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    const int i = FindParam(name);
    if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}
bool Animator::HasParameter(std::string_view name) const {
    return FindParam(name) >= 0;
}

// ---------------------------------------------------------------- clips
void Animator::RefreshClipList() {
    clipList_.clear();
    // One entry per slot, so two slots overridden with the same clip list it twice. The pointers
    // are borrowed from the slots, and each override marks the list for rebuilding.
    for (const ClipSlot& s : slots_)
        if (s.playing) clipList_.push_back(s.playing.get());
    clipListDirty_ = false;
}

const std::vector<const AnimationClip*>& Animator::clips() {
    if (!built_) Build();
    if (clipListDirty_) RefreshClipList();
    return clipList_;
}

// Searches the clips now playing by their own names, so an overridden clip is found under the
// replacement's name, while OverrideClip expects the original's.
const AnimationClip* Animator::FindClip(std::string_view clipName) {
    for (const AnimationClip* c : clips())
        if (c->name == clipName) return c;
    return nullptr;
}

bool Animator::OverrideClip(std::string_view originalName,
                            std::shared_ptr<const AnimationClip> clip) {
    if (!built_) Build();
    bool found = false;
    for (ClipSlot& s : slots_) {
        // Matching the authored name lets a clip be overridden again and again under one name.
        // Different files whose clips share that name are all replaced.
        if (!s.source || s.source->name != originalName) continue;
        found = true;
        // A null clip restores the authored one. time_ is left alone, so a running state goes on
        // at the same second of the new clip.
        s.playing = clip ? clip : s.source;
        s.bound = false;
        s.warnedEvents = 0;
        // Receivers and warning bits are stored by event index, which means nothing in another
        // clip.
        s.receivers.clear();
        BindingPool::Give(s.bindings);
    }
    if (!found) {
        Log::Warning(
            "Animator: no state plays a clip named " + std::string(originalName) + " to replace",
            gameObject());
        return false;
    }
    clipListDirty_ = true;
    // If the current slot changed, hotBindings_ still points at the block just given back; this
    // binds the new clip and replaces the pointer.
    RefreshHot();
    return true;
}

bool Animator::OverrideClip(std::string_view originalName, std::string_view replacementPath) {
    auto clip = ClipLibrary::Get(replacementPath);
    if (!clip) return false;  // the library has said why
    return OverrideClip(originalName, std::move(clip));
}

void Animator::ClearOverrides() {
    for (ClipSlot& s : slots_) {
        // Slots already on their authored clip keep their bindings and cached receivers.
        if (s.playing == s.source) continue;
        s.playing = s.source;
        s.bound = false;
        s.warnedEvents = 0;
        s.receivers.clear();
        BindingPool::Give(s.bindings);
    }
    clipListDirty_ = true;
    RefreshHot();
}

// Changes neither the current state nor its time, so the next step of the playing state writes
// over the tracks both have in common.
bool Animator::SampleClip(std::string_view clipName, float normalizedTime, GameObject* target) {
    const AnimationClip* c = FindClip(clipName);
    if (!c) return false;
    c->SampleOn(target ? target : gameObject(), normalizedTime * c->length);
    return true;
}

// ---------------------------------------------------------------- stepping
void Animator::Pose(ClipSlot& slot, double time) {
    const AnimationClip* clip = slot.playing.get();
    if (!clip) return;
    const double len = clip->length;
    double local;
    if (clip->loop) {
        // floor rather than fmod: the same answer for the times a clip meets, far cheaper.
        local = time - std::floor(time / len) * len;
        if (local >= len || local < 0) local = 0;
    } else {
        local = std::clamp(time, 0.0, len);
    }
    const float t = static_cast<float>(local);
    ApplyTracks(slot.bindings.data, slot.bindings.count, t);
}

namespace {
// Seconds into the clip for a time of the state: wrapped for a loop, held at the ends
// otherwise (floor rather than fmod: the same answer for these times, far cheaper).
double LocalTime(const AnimationClip& clip, double time) {
    const double len = clip.length;
    if (!clip.loop) return std::clamp(time, 0.0, len);
    const double local = time - std::floor(time / len) * len;
    return local >= len || local < 0 ? 0 : local;
}
}  // namespace

bool Animator::EventsDue(const AnimationClip& clip, double from, double to) {
    // Only says whether the careful way (FireEvents) is needed. It leans towards yes: a
    // millionth of a second of slack on both sides, so rounding can never skip an event
    // that FireEvents would have fired.
    if (clip.events.empty()) return false;
    if (to < from) return true;
    constexpr double kSlack = 1e-6;
    const double len = clip.length;
    if (clip.loop) {
        // A step as long as the clip passes every event, wherever it starts.
        if (to - from >= len - kSlack) return true;
        const double a = LocalTime(clip, from) - kSlack;
        const double b = a + (to - from) + 2 * kSlack;  // may run past the end into the next pass
        for (const AnimationEvent& e : clip.events)
            if ((e.time >= a && e.time <= b) || e.time + len <= b) return true;
        return false;
    }
    for (const AnimationEvent& e : clip.events)
        if (e.time >= from - kSlack && e.time <= to + kSlack) return true;
    return false;
}

void Animator::PoseHot(double time) {
    const float t = static_cast<float>(LocalTime(*hotClip_, time));
    ApplyTracks(hotBindings_, hotCount_, t);
}

// Look-ups are cached by event and component type, including failed ones, so each type is searched
// once per event until the clip is overridden.
void Animator::SendEvent(ClipSlot& slot, size_t index) {
    const AnimationEvent& e = slot.playing->events[index];
    GameObject* go = gameObject();
    bool heard = false;
    // Every component of the object that has the operation hears it; the list is read
    // afresh each time, a callback may add or remove components.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->IsDestroyed()) continue;
        const TypeInfo* type = c->GetType();
        const MethodInfo* m = nullptr;
        bool known = false;
        for (const ClipSlot::Receiver& r : slot.receivers)
            if (r.event == index && r.type == type) {
                m = r.method;
                known = true;
                break;
            }
        if (!known) {
            m = type->FindMethod(e.method);
            slot.receivers.push_back({static_cast<std::uint32_t>(index), type, m});
        }
        if (!m) continue;
        heard = true;
        m->call(*c, e.arg);
        // The callback may have destroyed the animator or its object, so nothing of either is
        // touched afterwards.
        if (IsDestroyed() || go->IsDestroyed()) return;
    }
    // The mask has 64 bits: later events go without a warning, and the shift stays in range.
    if (!heard && index < 64 && !(slot.warnedEvents & (1ull << index))) {
        slot.warnedEvents |= 1ull << index;
        Log::Warning("Animator: animation event " + e.method + " of clip " + slot.playing->name +
                         " has no receiver",
                     go);
    }
}

// Fires the events after from and up to to, in playing order; from itself counts only with
// includeFrom. Steps that meet at a time therefore fire an event there once, and a paused state
// does not repeat it. Answers false when a callback changed the state, destroyed the animator or
// disabled it, and the caller must then stop.
bool Animator::FireEvents(ClipSlot& slot, double from, double to, bool includeFrom) {
    const AnimationClip* clip = slot.playing.get();
    if (!clip || clip->events.empty() || (from == to && !includeFrom)) return true;
    const double len = clip->length;
    const std::uint32_t serial = serial_;
    auto alive = [&] { return serial == serial_ && !IsDestroyed() && isActiveAndEnabled(); };
    const size_t n = clip->events.size();
    // A loop plays pass after pass; a clip that does not loop has only the first.
    constexpr double kMaxPasses = 64;
    if (to >= from) {
        double p0 = clip->loop ? std::floor(from / len) : 0;
        const double p1 = clip->loop ? std::floor(to / len) : 0;
        // A step over more passes than this fires the last ones only.
        if (p1 - p0 >= kMaxPasses) p0 = p1 - (kMaxPasses - 1);
        for (double p = p0; p <= p1; ++p) {
            for (size_t i = 0; i < n; ++i) {
                const double at = p * len + clip->events[i].time;
                // Relies on the events being sorted by time. With length 1, a step from 0.9 to 2.1
                // and events at 0 and 0.5, those at 1, 1.5 and 2 fire, and 2.5 ends the pass.
                if (at > to) break;
                if (at < from || (at == from && !includeFrom)) continue;
                SendEvent(slot, i);
                if (!alive()) return false;
            }
        }
    } else {
        double p0 = clip->loop ? std::floor(from / len) : 0;
        const double p1 = clip->loop ? std::floor(to / len) : 0;
        if (p0 - p1 >= kMaxPasses) p0 = p1 + (kMaxPasses - 1);
        // Backwards, both passes and events run in reverse. With length 2, a step from 0.5 to -0.5
        // and events at 0.25 and 1.75, the first fires at 0.25 and the second at -0.25.
        for (double p = p0; p >= p1; --p) {
            for (size_t i = n; i-- > 0;) {
                const double at = p * len + clip->events[i].time;
                if (at < to) break;
                if (at > from || (at == from && !includeFrom)) continue;
                SendEvent(slot, i);
                if (!alive()) return false;
            }
        }
    }
    return true;
}

void Animator::MeasureBounds() {
    // Set even when nothing is drawn, so an empty result also waits for the next measurement.
    boundsValid_ = true;
    boundsEmpty_ = true;
    const Vec3 origin = root_->position();
    for (Handle h : renderers_) {
        auto* r = static_cast<SpriteRenderer*>(ObjectTable::Lookup(h));
        if (!r || !r->isActiveAndEnabled()) continue;
        const Bounds3 b = r->bounds();
        // Stored relative to the root's position, which JudgeCulled adds back, so the box follows
        // the object between measurements.
        const Rect2 rb{{b.min.x - origin.x, b.min.y - origin.y},
                       {b.max.x - origin.x, b.max.y - origin.y}};
        if (boundsEmpty_) {
            bounds_ = rb;
            boundsEmpty_ = false;
        } else {
            bounds_.min = glm::min(bounds_.min, rb.min);
            bounds_.max = glm::max(bounds_.max, rb.max);
        }
    }
    if (!boundsEmpty_) {
        // Room for the pose to change between measurements: a quarter of the size each way.
        const Vec2 margin = bounds_.Size() * 0.25f;
        // A box from 0 to 4 becomes -1 to 5.
        bounds_.min -= margin;
        bounds_.max += margin;
    }
}

bool Animator::JudgeCulled(const Rect2& view) {
    // The box is measured now and then (it moves with the object in between): every 16
    // frames while animating, every 32 looks (about two seconds) while culled, since a
    // frozen pose only changes when something else moves the parts.
    const int every = culled_ ? 32 : 16;
    if (!boundsValid_ || ++boundsAge_ >= every) {
        boundsAge_ = 0;
        MeasureBounds();
    }
    // Nothing drawn: nothing to see, but nothing to judge either; keep animating.
    if (boundsEmpty_) return false;
    const Vec3 p = root_->position();
    const Rect2 b{bounds_.min + Vec2(p.x, p.y), bounds_.max + Vec2(p.x, p.y)};
    return !b.Overlaps(view);
}

// Steps the state by dt seconds and answers how many frames may pass before the next look, 0 for
// the next frame. Without a view nothing is culled; without a queue the pose is written at once.
// While culled, time_ stands still, so the state later resumes where it stopped.
int Animator::Advance(float dt, const Rect2* view, std::vector<PendingWrite>* queue) {
    if (!hotSlot_) return 0;
    if (cullingMode == AnimatorCullingMode::CullCompletely && view) {
        const bool was = culled_;
        culled_ = JudgeCulled(*view);
        // Off screen under a still camera, look again every fourth frame only (staggered
        // over the crowd): the widened box wakes an object walking in before it shows.
        if (culled_) return was ? 3 : static_cast<int>(handle().index % 4u);
    } else {
        culled_ = false;
    }
    // A state that ends hands over to its next one; a chain of very short states within one
    // frame is followed a few steps only.
    double step = dt;
    // After eight hops the rest of the step is dropped, and the state just entered starts on the
    // next call.
    for (int hop = 0; hop < 8 && hotSlot_; ++hop) {
        const AnimationClip* clip = hotClip_;
        if (hotExit_ >= 0 && values_[static_cast<size_t>(hotExit_)] != 0 && hotNext_ >= 0) {
            // Has to come before Enter, which replaces hotExit_ with the next state's trigger.
            // Clearing it also keeps one trigger from leaving two states in a row.
            values_[static_cast<size_t>(hotExit_)] = 0;
            Enter(hotNext_, 0);
            continue;
        }
        // The three factors multiply, so a negative product plays backwards and a zero one pauses.
        double rate = static_cast<double>(speed) * hotRate_;
        if (hotSpeedParam_ >= 0) rate *= values_[static_cast<size_t>(hotSpeedParam_)];
        const double from = time_;
        const double to = from + step * rate;
        time_ = to;
        // A looping state is left by its exit trigger or by Play, not by time, and one running
        // backwards never hands over.
        const bool handOver = !clip->loop && hotNext_ >= 0 && rate > 0 && to >= clip->length;
        if (queue && !handOver && !EventsDue(*clip, from, to)) {
            // The common frame: only a pose, written later with everyone else's.
            includeStart_ = false;
            QueueTracks(hotBindings_, hotCount_, static_cast<float>(LocalTime(*clip, to)), *queue);
            return 0;
        }
        // Written before the events fire, so callbacks see the object in the pose of this step.
        PoseHot(to);
        const bool includeFrom = includeStart_;
        // Cleared before the callbacks, since one that enters a state sets it again, and clearing
        // it afterwards would lose that state's event at time 0.
        includeStart_ = false;
        if (!clip->events.empty() && !FireEvents(*hotSlot_, from, to, includeFrom)) return 0;
        if (clip->loop || hotNext_ < 0 || rate <= 0 || to < clip->length) return 0;
        // Carry the time past the end into the next state, in that state's own seconds.
        const double over = (to - clip->length) / rate;
        Enter(hotNext_, 0);
        step = over;
    }
    return 0;
}

}  // namespace vl
