// Vector art: the bytes are an SVG file (and, after a NUL byte, its .art.json sidecar),
// loaded as a sprite sheet and rasterised by librsvg on our side of the pipeline.
#include <cstring>

#include "engine/render/VectorArt.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vl::fuzz::Quiet();
    vl::ArtSettings& s = vl::VectorArt::Settings();
    s.raster = vl::ArtRaster::Always;
    s.useCache = false;
    s.threads = 1;
    s.drawableWidth = 256;
    s.drawableHeight = 256;
    s.maxPageSize = 512;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all = vl::fuzz::Text(data, size);
    const size_t nul = all.find('\0');
    const std::string svg = vl::fuzz::Folder() + "/art.svg";
    vl::fuzz::Write(svg, all.substr(0, nul));
    vl::fuzz::Write(vl::VectorArt::SidecarPathFor(svg),
                    nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1));
    const auto sheet = vl::VectorArt::LoadSheet(svg);
    if (sheet)
        for (const auto& sprite : sheet->sprites) sheet->Find(sprite->name);
    return 0;
}
