#pragma once
// Scene fixture for the animation tests: engine types registered, a content folder of its
// own for clip files, and a probe component that records the animation events it hears.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"
#include "tests/testkit/SceneFixture.h"

namespace vl::test {

class AnimProbe : public Behaviour {
    VL_TYPE(AnimProbe, Behaviour)
  public:
    float amount = 0;
    AnimationCurve curve;
    std::vector<std::string> heard;  // "Step:0.5", "Say:hi", "Kill"
    std::vector<double> heardAt;     // game time of each
    static void Reflect(TypeBuilder<AnimProbe>& b) {
        b.Field("amount", &AnimProbe::amount)
            .Field("curve", &AnimProbe::curve)
            .Method("Step", &AnimProbe::Step)
            .Method("Say", &AnimProbe::Say)
            .Method("Kill", &AnimProbe::Kill)
            .Method("Off", &AnimProbe::Off);
    }
    void Step(float v) { Record("Step:" + std::to_string(v).substr(0, 4)); }
    void Say(const std::string& s) { Record("Say:" + s); }
    void Kill() {
        Record("Kill");
        World::Current()->Destroy(gameObject());
    }
    void Off() {
        Record("Off");
        if (auto* a = GetComponent<Animator>()) a->SetEnabled(false);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& h : heard) n += h == what;
        return n;
    }

  private:
    void Record(std::string s) {
        heard.push_back(std::move(s));
        heardAt.push_back(World::Current()->time.time);
    }
};

class AnimFixture : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Graphics::RegisterTypes();
        AnimationSystem::RegisterTypes();
        AnimProbe::StaticType();
        ClipLibrary::Clear();
        // Real art, so that renderers have bounds to judge culling by.
        const std::string dir = TempDir() + "/art";
        std::filesystem::create_directories(dir);
        for (const char* f : {"demo.png", "demo.sheet.json"})
            std::filesystem::copy_file(std::string(VL_CONTENT_DIR) + "/art/" + f, dir + "/" + f);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        ClipLibrary::Clear();
    }
    // A figure "Fig" at `x` with two parts (Arm with a sprite renderer, Leg), an animator
    // with the given states and culling mode, and the probe.
    static std::string Figure(const std::string& name, float x, const std::string& states,
                              const std::string& extra = "") {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0], "components": [
                 {"type": "Animator", "states": )" +
               states + extra + R"(},
                 {"type": "AnimProbe"}],
               "children": [
                 {"name": "Arm", "components": [{"type": "SpriteRenderer", "sprite": "art/demo.png#Sky"},
                                               {"type": "AnimProbe"}]},
                 {"name": "Leg", "children": [{"name": "Foot"}]}]})";
    }
    static std::string Camera(float x = 0) {
        return R"({"name": "Cam", "tag": "MainCamera", "position": [)" + std::to_string(x) +
               R"(, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]})";
    }
    // Loads the objects and runs one frame: a world's first frame lasts no time, so the
    // test's own steps are the ones that count.
    Scene* LoadObjects(const std::string& objects) {
        Scene* s = Load(R"({"objects": [)" + objects + "]}");
        Step(1, 0);
        return s;
    }
};

}  // namespace vl::test
