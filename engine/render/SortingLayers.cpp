#include "engine/render/SortingLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace vl {

SortingLayers::SortingLayers() {
    layers_.push_back({"Default", 0});
    Rebuild();
}

void SortingLayers::Rebuild() {
    rankById_.assign(kMaxId + 1, -1);
    for (std::size_t i = 0; i < layers_.size(); ++i) rankById_[layers_[i].id] = static_cast<int>(i);
    defaultRank_ = rankById_[0];
}

SortingLayers SortingLayers::FromJson(std::string_view json, const std::string& source) {
    SortingLayers out;
    out.layers_.clear();
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    const auto layers = doc.is_object() ? doc.find("layers") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || layers == doc.end() || !layers->is_array()) {
        Log::Write(LogLevel::Error, "sorting layers file has no \"layers\" array: " + source,
                   source);
    } else {
        for (const auto& e : *layers) {
            const std::string name = e.is_object() ? e.value("name", std::string()) : std::string();
            const auto idIt = e.is_object() ? e.find("id") : e.end();
            if (name.empty() || idIt == e.end() || !idIt->is_number_integer()) {
                Log::Write(LogLevel::Warning, "sorting layer entry without name or id skipped",
                           source);
                continue;
            }
            const int id = idIt->get<int>();
            bool clash = id < 0 || id > kMaxId;
            for (const auto& l : out.layers_) clash = clash || l.id == id || l.name == name;
            if (clash || (name == "Default") != (id == 0)) {
                Log::Write(LogLevel::Warning,
                           "sorting layer \"" + name + "\" skipped: ids are unique, 0.." +
                               std::to_string(kMaxId) + ", and 0 is \"Default\"",
                           source);
                continue;
            }
            out.layers_.push_back({name, id});
        }
    }
    bool hasDefault = false;
    for (const auto& l : out.layers_) hasDefault = hasDefault || l.id == 0;
    if (!hasDefault) out.layers_.insert(out.layers_.begin(), {"Default", 0});
    out.Rebuild();
    return out;
}

SortingLayers SortingLayers::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Write(LogLevel::Error, "cannot read sorting layers " + path, path);
        return SortingLayers();
    }
    std::stringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path);
}

int SortingLayers::IdOf(std::string_view name) const {
    for (const auto& l : layers_)
        if (l.name == name) return l.id;
    return -1;
}

std::string_view SortingLayers::NameOf(int id) const {
    if (!Valid(id)) return {};
    return layers_[rankById_[id]].name;
}

}  // namespace vl
