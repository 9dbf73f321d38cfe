#include <string>
#include <vector>

#include "app/App.h"

#ifdef VL_SANITIZED
#include <dlfcn.h>
// The GL driver keeps some allocations for the life of the process; the leak checker is told
// to skip the driver's libraries (leaks in our own code are still reported), and thread-local
// storage, which the driver's worker threads leave behind, is not scanned.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libLLVM\nleak:libglapi.so\nleak:ld-linux-x86-64.so\nleak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\nleak:libSDL2-2.0.so\nleak:libdbus\nleak:libglib\n";
}
// Keeps the driver resident so that its blocks are still attributed to it at exit.
static void KeepGlDriverResident() {
    for (const char* lib :
         {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0",
          "libGLdispatch.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        if (void* h = dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) (void)h;
    }
}
#endif

int main(int argc, char** argv) {
#ifdef VL_SANITIZED
    KeepGlDriverResident();
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return vl::RunApp(args);
}
