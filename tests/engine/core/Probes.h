/*
 * Records which engine hooks run, and in what order, through components that append text to one
 * list shared by all tests in the process. Probe writes its tag and the hook's name there, but
 * only counts updates, while EarlyProbe and LateProbe write fixed lines. Mover writes nothing and
 * just moves its object. The constant at the end calls StaticType on all four during static
 * initialisation, which has to happen before a scene names them.
 */
#pragma once
// Small components that record what the frame loop does to them.
#include <string>
#include <vector>

#include "engine/core/ScriptEvent.h"
#include "engine/core/World.h"

namespace vl::test {

// The list is built on the first call and, as the function is inline, is the same one in every
// source file. Nothing here empties it, so entries add up until a caller clears it.
inline std::vector<std::string>& Events() {
    static std::vector<std::string> e;
    return e;
}

class Probe : public Behaviour {
    VL_TYPE(Probe, Behaviour)
  public:
    std::string tag = "p";
    // Kept out of Reflect, like lateUpdates and pings, so a scene file cannot set the counters.
    int updates = 0;
    int lateUpdates = 0;
    float value = 0;
    bool disableInAwake = false;
    Ref<GameObject> other;
    Ref<Probe> partner;
    std::vector<Ref<GameObject>> list;
    ScriptEvent onPing;
    Vec3 offset{0, 0, 0};
    Color tint;

    static void Reflect(TypeBuilder<Probe>& b) {
        // These strings are the keys used in scene files; a key that is not listed draws an
        // unknown field warning.
        b.Field("tag", &Probe::tag)
            .Field("value", &Probe::value)
            .Field("disableInAwake", &Probe::disableInAwake)
            .Field("other", &Probe::other)
            .Field("partner", &Probe::partner)
            .Field("list", &Probe::list)
            .Field("onPing", &Probe::onPing)
            .Field("offset", &Probe::offset)
            .Field("tint", &Probe::tint);
        // Event entries such as {"method":"Ping"} find their target by these names.
        b.Method("Ping", &Probe::Ping);
        b.Method("SetValue", &Probe::SetValue);
        b.Method("SetTag", &Probe::SetTag);
        b.Method("SetPartner", &Probe::SetPartner);
        b.Method("Count", &Probe::Count);
    }
    void Awake() override {
        Events().push_back(tag + ".Awake");
        // Comes after the push, so anything that disabling sets off is recorded behind the Awake
        // entry.
        if (disableInAwake) SetEnabled(false);
    }
    void OnEnable() override { Events().push_back(tag + ".OnEnable"); }
    void Start() override { Events().push_back(tag + ".Start"); }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { Events().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Events().push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override {
        Events().push_back(tag + (p ? ".Pause" : ".Resume"));
    }
    void OnApplicationQuit() override { Events().push_back(tag + ".Quit"); }

    void Ping() { Events().push_back(tag + ".Ping"); }
    void SetValue(float v) { value = v; }
    void SetPartner(Probe* p) { partner = p; }
    void SetTag(std::string t) { tag = std::move(t); }
    void Count() { ++pings; }
    int pings = 0;
};

// Updates in its own type list so that update order between types can be checked.
class EarlyProbe : public Behaviour {
    VL_TYPE(EarlyProbe, Behaviour)
  public:
    void Update() override { Events().push_back("Early.Update"); }
};
class LateProbe : public Behaviour {
    VL_TYPE(LateProbe, Behaviour)
  public:
    void Update() override { Events().push_back("Late.Update"); }
};

// Moves its object every frame and waits on routines: the steady-state frame of the benchmark.
class Mover : public Behaviour {
    VL_TYPE(Mover, Behaviour)
  public:
    float speed = 1;
    static void Reflect(TypeBuilder<Mover>& b) { b.Field("speed", &Mover::speed); }
    void Update() override {
        Transform* t = transform();
        Vec3 p = t->localPosition();
        // A fixed step per frame, independent of frame time: at speed 1, 100 frames move the
        // object by 1 unit.
        p.x += speed * 0.01f;
        t->SetLocalPosition(p);
    }
};

// Scene files name types, so they must be known before the first load.
inline const bool kProbesRegistered = (Probe::StaticType(), EarlyProbe::StaticType(),
                                       LateProbe::StaticType(), Mover::StaticType(), true);

}  // namespace vl::test
