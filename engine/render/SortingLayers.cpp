/*
 * Keeps the layers as a list in draw order plus a table, indexed by id, of each layer's position
 * in that list. File text is parsed, checked entry by entry, and then indexed by Rebuild(), which
 * has to run after each change to the list because the id lookups read only the table. Input that
 * can't be read or parsed is logged and still yields a usable object holding just "Default".
 */
#include "engine/render/SortingLayers.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace vl {

SortingLayers::SortingLayers() {
    layers_.push_back({"Default", 0});
    Rebuild();
}

// Ids index the table unchecked, so each must already be within 0..kMaxId, and id 0 must be
// listed. Ids 5, 0 in that order give rankById_[5] = 0, rankById_[0] = 1 and defaultRank_ = 1.
void SortingLayers::Rebuild() {
    rankById_.assign(kMaxId + 1, -1);
    for (std::size_t i = 0; i < layers_.size(); ++i) rankById_[layers_[i].id] = static_cast<int>(i);
    defaultRank_ = rankById_[0];
}

SortingLayers SortingLayers::FromJson(std::string_view json, const std::string& source) {
    SortingLayers out;
    // Drops the constructor's "Default"; otherwise the file's own entry would clash with it and
    // could not choose its rank.
    out.layers_.clear();
    Json doc;
    const bool parsed = ParseJsonFile(json, "sorting layers " + source, source, doc);
    JsonReader in(source);
    const Json* layers = parsed ? in.Array(doc, "layers") : nullptr;
    if (!layers) {
        Log::Write(LogLevel::Error, "sorting layers file has no \"layers\" array: " + source,
                   source);
    } else {
        for (const auto& e : *layers) {
            std::string name;
            int64_t id64 = -1;
            if (!in.Get(e, "name", name) || name.empty() || !in.Get(e, "id", id64)) {
                Log::Write(LogLevel::Warning, "sorting layer entry without name or id skipped",
                           source);
                continue;
            }
            // Checked on the full value: 4294967297 is no layer 1.
            bool clash = id64 < 0 || id64 > kMaxId;
            const int id = clash ? -1 : static_cast<int>(id64);
            for (const auto& l : out.layers_) clash = clash || l.id == id || l.name == name;
            // Rejects either half of the pair alone: "Default" with id 3, or "Sky" with id 0.
            if (clash || (name == "Default") != (id == 0)) {
                Log::Write(LogLevel::Warning,
                           "sorting layer \"" + LogQuote(name) + "\" skipped: ids are unique, 0.." +
                               std::to_string(kMaxId) + ", and 0 is \"Default\"",
                           source);
                continue;
            }
            out.layers_.push_back({name, id});
        }
    }
    bool hasDefault = false;
    for (const auto& l : out.layers_) hasDefault = hasDefault || l.id == 0;
    // Also covers a failed parse, where the list is still empty.
    if (!hasDefault) out.layers_.insert(out.layers_.begin(), {"Default", 0});
    out.Rebuild();
    return out;
}

SortingLayers SortingLayers::Load(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text, kDataFileLimit)) {
        Log::Write(LogLevel::Error, "cannot read sorting layers " + path, path);
        return SortingLayers();
    }
    return FromJson(text, path);
}

int SortingLayers::IdOf(std::string_view name) const {
    for (const auto& l : layers_)
        if (l.name == name) return l.id;
    return -1;
}

std::string_view SortingLayers::NameOf(int id) const {
    if (!Valid(id)) return {};
    // The view points into layers_, so it must not outlive this object.
    return layers_[rankById_[id]].name;
}

}  // namespace vl
