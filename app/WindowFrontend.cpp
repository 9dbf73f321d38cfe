#include "app/Frontend.h"
#include "engine/core/Log.h"

namespace vl {

std::unique_ptr<Frontend> MakeWindowFrontend(const Options&) {
    Log::Error("this build has no window front end yet; run with --headless");
    return nullptr;
}

}  // namespace vl
