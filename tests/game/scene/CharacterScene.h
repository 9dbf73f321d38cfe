#pragma once
// Scene text of a six-part figure for the character and sorting tests: white squares of half a
// world unit, legs standing on the object's position, on the "Characters" layer.
#include <string>

namespace game::test {

// Ids from `id` to `id` + 9: the object, its sorting group, animator, character, then the
// head, body, arms and legs. `characterFields` and `components` are spliced in as written.
inline std::string CharacterJson(int id, const std::string& name, float x, float y,
                                 const std::string& characterFields = "",
                                 const std::string& components = "",
                                 const std::string& animatorStates = "") {
    auto n = [id](int k) { return std::to_string(id + k); };
    auto part = [&](int k, const char* partName, float px, float py) {
        return std::string(R"({"name":")") + partName + R"(","position":[)" + std::to_string(px) +
               "," + std::to_string(py) + R"(,0],"components":[{"type":"SpriteRenderer","id":)" +
               n(k) +
               R"(,"sprite":"art/demo.png#White","sortingLayerName":"Characters","sortingOrder":7}]})";
    };
    std::string s =
        R"({"id":)" + n(0) + R"(,"name":")" + name + R"(","position":[)" + std::to_string(x) + "," +
        std::to_string(y) + R"(,0],"components":[)" + R"({"type":"SortingGroup","id":)" + n(1) +
        R"(,"sortingLayerName":"Characters"},)" + R"({"type":"Animator","id":)" + n(2) +
        R"(,"states":[)" + animatorStates + "]}," + R"({"type":"Character","id":)" + n(3) +
        R"(,"head":{"ref":)" + n(4) + R"(},"body":{"ref":)" + n(5) + R"(},"armL":{"ref":)" + n(6) +
        R"(},"armR":{"ref":)" + n(7) + R"(},"legL":{"ref":)" + n(8) + R"(},"legR":{"ref":)" + n(9) +
        R"(},"sortGroup":{"ref":)" + n(1) + R"(},"animator":{"ref":)" + n(2) + "}" +
        (characterFields.empty() ? "" : "," + characterFields) + "}" +
        (components.empty() ? "" : "," + components) + R"(],"children":[)";
    s += part(4, "Head", 0, 1.25f) + "," + part(5, "Body", 0, 0.75f) + "," +
         part(6, "ArmL", -0.3f, 0.75f) + "," + part(7, "ArmR", 0.3f, 0.75f) + "," +
         part(8, "LegL", -0.12f, 0.25f) + "," + part(9, "LegR", 0.12f, 0.25f) + "]}";
    return s;
}

}  // namespace game::test
