#pragma once
// The shipped six-part figure written out in full rather than placed as a template, so that
// scene text can give it components of its own (a template placement takes overrides only).
#include <fstream>
#include <string>

#include "engine/core/JsonRead.h"

namespace game::test {

namespace detail {
inline void ShiftIds(vl::Json& j, int by) {
    if (j.is_object()) {
        if (j.size() == 1 && j.contains("ref") && j["ref"].is_number_integer()) {
            j["ref"] = j["ref"].get<int>() + by;
            return;
        }
        for (auto& [key, value] : j.items()) {
            if (key == "id" && value.is_number_integer())
                value = value.get<int>() + by;
            else
                ShiftIds(value, by);
        }
    } else if (j.is_array()) {
        for (auto& e : j) ShiftIds(e, by);
    }
}
}  // namespace detail

// The figure at (x, y) with the template's ids moved up by `id` (keep ids 100 apart) and the
// components `extra` (comma-separated JSON objects) appended to its root.
inline std::string FigureJson(int id, const std::string& name, float x, float y,
                              const std::string& extra = "") {
    static const vl::Json figure = [] {
        std::ifstream in(std::string(VL_CONTENT_DIR) + "/templates/Character.json");
        return vl::Json::parse(in)["objects"][0];
    }();
    vl::Json o = figure;
    detail::ShiftIds(o, id);
    o["name"] = name;
    o["position"] = {x, y, 0.0f};
    if (!extra.empty())
        for (auto& c : vl::Json::parse("[" + extra + "]")) o["components"].push_back(c);
    return o.dump();
}

}  // namespace game::test
