// Sprite sheets (.sheet.json), read without their image.
#include "engine/render/Texture.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vl::SpriteSheet sheet =
        vl::ParseSpriteSheet(vl::fuzz::Text(data, size), "fuzz.sheet.json", nullptr);
    // Each sprite is looked up by the name it was read with, so repeated or odd names in the input
    // reach Find as well.
    for (const auto& s : sheet.sprites) sheet.Find(s->name);
    return 0;
}
