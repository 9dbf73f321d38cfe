#pragma once
// For programs built with the sanitizers that open a GL context (the game binary and the GL
// tests). Include in exactly one source file of the program.
//
// Mesa keeps some allocations for the life of the process and drops its pointers to them
// when it is unloaded with the context. Keeping the driver libraries resident lets the leak
// checker see those blocks as the driver's and skip them; leaks in our own code are still
// reported. Thread-local storage is not scanned: the leak checker trips over the dynamic TLS
// that the driver's worker threads leave behind, and nothing of ours lives only there.
#include <dlfcn.h>

// Freed blocks wait in the sanitizer's quarantine before reuse; the driver frees and
// allocates megabytes every frame, so a full-size quarantine would make resident memory
// climb by its size and hide whether the program itself grows.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libLLVM\nleak:libglapi.so\nleak:ld-linux-x86-64.so\nleak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\nleak:libSDL2-2.0.so\nleak:libdbus\nleak:libglib\n";
}

namespace vl {
inline void KeepGlDriverResident() {
    for (const char* lib :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0",
          "libGLdispatch.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        // The handle is deliberately kept: RTLD_NODELETE pins the library either way.
        if (void* h = dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) (void)h;
    }
}
}  // namespace vl
