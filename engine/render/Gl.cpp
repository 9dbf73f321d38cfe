/*
 * Resolves the OpenGL entry points through SDL, which needs a current context, and publishes them
 * as one table. Load fills a local copy first, so a failed load reports every missing name and
 * leaves the previous table, flag and generation as they were.
 */
#include "engine/render/Gl.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace vl::gl {

namespace {
Functions g_api;
bool g_loaded = false;
std::uint32_t g_generation = 0;
}  // namespace

bool Load() {
    Functions table;
    bool ok = true;
#define VL_GL_LOAD(type, name)                                                           \
    table.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
    if (!table.name) {                                                                   \
        Log::Write(LogLevel::Error, "OpenGL entry point missing: gl" #name, "renderer"); \
        ok = false;                                                                      \
    }
    VL_GL_FUNCTIONS(VL_GL_LOAD)
#undef VL_GL_LOAD
    if (!ok) return false;
    g_api = table;
    g_loaded = true;
    ++g_generation;
    return true;
}

const Functions& Api() {
    return g_api;
}
bool Loaded() {
    return g_loaded;
}
void Unload() {
    g_api = Functions{};
    // The generation stays unchanged until the next Load, so only Loaded() shows that the context
    // is gone.
    g_loaded = false;
}
std::uint32_t Generation() {
    return g_generation;
}

}  // namespace vl::gl
