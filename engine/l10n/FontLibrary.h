#pragma once
// Fonts by name. fonts.json names each font (a family: "Latin", "Arabic") with candidate
// files for its regular and bold faces (a face of a collection as "file.ttc#index") and the fonts
// to fall back on for scripts it lacks. Files are found at run time in a list of directories, so
// each distribution's font folders can be added; a font whose files are all missing logs one error
// and uses the default font instead. FreeType opens and rasterises the faces; HarfBuzz shapes with
// them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace vl {

// A font family by index; the default handle means the default font.
struct FontHandle {
    int16_t index = -1;
    bool operator==(const FontHandle&) const = default;
};

// One face in a fallback chain; emboldened: the bold face is missing, so the regular one
// is thickened when rasterised.
struct FaceRef {
    int16_t face = -1;
    bool emboldened = false;
    bool operator==(const FaceRef&) const = default;
};

// A glyph's coverage bitmap, valid until the next rasterisation.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int pitch = 0;
    int left = 0;  // from the pen to the bitmap's left edge, pixels
    int top = 0;   // from the baseline up to the bitmap's top edge, pixels
    const uint8_t* pixels = nullptr;
};

struct FaceMetrics {
    float unitsPerEm = 1000.0f;
    float ascender = 0.0f;   // font units, up positive
    float descender = 0.0f;  // font units, negative below the baseline
    float lineGap = 0.0f;
};

class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads the font settings; search directories given there may be relative to the file.
    bool Load(const std::string& fontsJsonPath);
    // Appended after those of fonts.json; searched in order.
    void AddSearchDirectory(std::string directory);
    const std::vector<std::string>& SearchDirectories() const { return searchDirectories_; }

    // By name; an unknown name logs an error once and answers the default font.
    FontHandle Find(std::string_view name);
    FontHandle Default() const { return FontHandle{defaultFamily_}; }
    std::string_view NameOf(FontHandle font) const;

    // The faces to try in order for a character: the font's own face (bold or regular), then
    // its fallbacks'. Opens the files on first use. Empty when no face at all could be opened.
    const std::vector<FaceRef>& Chain(FontHandle font, bool bold);
    // The file a face was opened from.
    const std::string& FacePath(int16_t face) const;

    // For the shaper and rasteriser.
    hb_font_t* ShapingFont(int16_t face) const;
    const FaceMetrics& Metrics(int16_t face) const;
    bool HasGlyphFor(int16_t face, uint32_t codepoint) const;
    // Rasterises a glyph index at a pixel size; false when FreeType cannot.
    bool Rasterize(FaceRef face, int pixelSize, uint32_t glyph, GlyphBitmap& out);

  private:
    struct Face;
    struct Family {
        std::string name;
        std::vector<std::string> regularFiles;
        std::vector<std::string> boldFiles;
        std::vector<std::string> fallbacks;
        bool opened = false;
        int16_t regular = -1;  // face indices once opened; -1 when no file was found
        int16_t bold = -1;
        bool resolved = false;
        std::vector<FaceRef> chainRegular;
        std::vector<FaceRef> chainBold;
    };
    struct LibraryDeleter {
        void operator()(FT_LibraryRec_* library) const;
    };

    int FamilyIndex(std::string_view name) const;
    void Open(Family& family);
    void Resolve(int family);
    // First candidate file found in the search directories; -1 when none is.
    int16_t OpenFirst(const std::vector<std::string>& files);
    int16_t OpenFace(const std::string& path, int index);

    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<Family> families_;
    std::vector<std::string> searchDirectories_;
    std::string settingsPath_;
    int16_t defaultFamily_ = -1;
    std::vector<FaceRef> emptyChain_;
    std::unordered_set<std::string> reported_;  // error lines already written
};

}  // namespace vl
