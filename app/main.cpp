/*
 * Hands the command line, minus the program name, to RunApp and returns its result.
 */
#include <string>
#include <vector>

#include "app/App.h"

#ifdef VL_SANITIZED
#include "engine/render/GlLeakRules.h"
#endif

int main(int argc, char** argv) {
#ifdef VL_SANITIZED
    vl::KeepGlDriverResident();
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    return vl::RunApp(args);
}
