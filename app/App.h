#pragma once
// The game's frame loop around the engine: options, services, the scene list, and either a
// headless run (fixed steps, scripted input, recording audio) or a window.
#include <string>
#include <vector>

#include "app/Options.h"

namespace vl {

// Runs the game; the answer is the process exit status (0 normal end, 2 bad arguments,
// 1 when the content cannot be used).
int RunApp(const std::vector<std::string>& args);
int RunApp(const Options& options);

// Every registered type with its base, authored fields and operations, as JSON text.
std::string TypeListJson();

}  // namespace vl
