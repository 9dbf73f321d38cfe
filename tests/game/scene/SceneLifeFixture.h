#pragma once
// Shared pieces of the scene-life tests: a recorder component that script events call with a
// word, and a fixture that loads a scene and runs its first frame.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "tests/testkit/SceneFixture.h"

namespace game::test {

// Scene data points script events at it: {"target":{"ref":<id>},"method":"Note","arg":"x"}.
class Recorder : public vl::Behaviour {
    VL_TYPE(Recorder, vl::Behaviour)
  public:
    static inline std::vector<std::string> notes;
    void Note(std::string word) { notes.push_back(std::move(word)); }
    static void Reflect(vl::TypeBuilder<Recorder>& b) { b.Method("Note", &Recorder::Note); }
    static int Count(const std::string& word) {
        int n = 0;
        for (auto& s : notes) n += s == word ? 1 : 0;
        return n;
    }
};

inline const bool kRecorderRegistered = (Recorder::StaticType(), true);

class SceneLife : public vl::test::SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Recorder::notes.clear();
    }
    // Loads the scene and runs its first frame (creation and start-up, no time yet).
    void Start(const std::string& json) {
        Load(json);
        Step(1, 0.0);
    }
    vl::Vec3 Pos(const std::string& path) const { return Find(path)->transform()->position(); }
};

}  // namespace game::test
