#pragma once
// Named sorting layers in draw order (first = furthest back). Each layer has a stable id
// that scene data stores; the rank (position in the list) decides drawing. "Default" always
// exists with id 0.
#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct SortingLayer {
    std::string name;
    int id = 0;
};

class SortingLayers {
  public:
    static constexpr int kMaxId = 1023;

    SortingLayers();  // just "Default"
    // From JSON text: {"layers": [{"name": "...", "id": n}, ...]}. Bad entries are logged
    // against `source` and skipped; "Default" (id 0) is added at the front when missing.
    static SortingLayers FromJson(std::string_view json, const std::string& source);
    // From a file; a missing or unreadable file logs an error and gives just "Default".
    static SortingLayers Load(const std::string& path);

    const std::vector<SortingLayer>& Layers() const { return layers_; }
    // Id of a layer by name; -1 when unknown.
    int IdOf(std::string_view name) const;
    // Name of a layer id; empty when unknown.
    std::string_view NameOf(int id) const;
    bool Valid(int id) const { return id >= 0 && id <= kMaxId && rankById_[id] >= 0; }
    // Draw rank of a layer id; an unknown id ranks as "Default".
    int RankOf(int id) const {
        return (id >= 0 && id <= kMaxId && rankById_[id] >= 0) ? rankById_[id] : defaultRank_;
    }

  private:
    void Rebuild();
    std::vector<SortingLayer> layers_;
    std::vector<int> rankById_;
    int defaultRank_ = 0;
};

}  // namespace vl
