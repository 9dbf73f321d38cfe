#pragma once
// Where the game's own content folder is, for an installed binary, an unpacked package and a
// binary run from its build tree alike.
#include <string>
#include <vector>

namespace vl {

struct ContentSearch {
    std::string found;               // empty when no candidate holds a scene list
    std::vector<std::string> tried;  // every candidate, in the order looked at
};

// Candidates, first that holds a "scenes.json" wins:
//  1. beside the binary: <folder of exe>/<relative data folder> ("../share/vorrelund" for a
//     prefix install, so a package unpacked anywhere finds its own content);
//  2. the source tree's content, only for a binary inside its build tree (a developer's
//     build must not pick up an older installed copy);
//  3. the configured install prefix's data folder.
ContentSearch FindGameContent(const std::string& exePath, const std::string& besideBinary,
                              const std::string& buildDir, const std::string& sourceContent,
                              const std::string& installed);

// The same with this binary's path and the folders it was built with.
ContentSearch FindGameContent();

}  // namespace vl
