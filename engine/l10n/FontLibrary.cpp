/*
 * Turns font names into ordered lists of faces and renders single glyphs from them. Load reads
 * only names and file lists from the settings; font files are opened when Chain is first asked for
 * a family, which goes through Resolve, Open and OpenFirst to OpenFace. A FontHandle is an index
 * into families_ and a face number an index into faces_. Both lists only grow while the library is
 * in use, so these numbers stay valid. Each face is opened twice, by HarfBuzz for shaping and
 * metrics and by FreeType for pixels.
 */
#include "engine/l10n/FontLibrary.h"

#include <filesystem>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <hb-ot.h>
#include <hb.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace vl {

struct FontLibrary::Face {
    struct FtFaceDeleter {
        void operator()(FT_FaceRec_* f) const { FT_Done_Face(f); }
    };
    struct HbFontDeleter {
        void operator()(hb_font_t* f) const { hb_font_destroy(f); }
    };
    // Holds the lookup key, not always a plain path: a later face of a collection has "#" and its
    // index appended.
    std::string path;
    std::unique_ptr<FT_FaceRec_, FtFaceDeleter> ft;
    std::unique_ptr<hb_font_t, HbFontDeleter> hb;
    FaceMetrics metrics;
    // Starts at 0, so the first Rasterize with a real size sets it in FreeType.
    int pixelSize = 0;  // size FreeType is set to now
};

// FreeType also frees the faces still open in the library, so a Face destroyed after this would
// release its face a second time.
void FontLibrary::LibraryDeleter::operator()(FT_LibraryRec_* library) const {
    FT_Done_FreeType(library);
}

FontLibrary::FontLibrary() {
    FT_Library lib = nullptr;
    // On failure library_ stays null. Settings still load, but OpenFace then answers -1 for every
    // file and the chains stay empty.
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Write(LogLevel::Error, "FreeType could not start; no text can be drawn", "fonts");
        return;
    }
    library_.reset(lib);
}

FontLibrary::~FontLibrary() {
    faces_.clear();  // faces before the library that owns them
}

// False means there are no usable settings. An unknown default font is only reported: the first
// family takes its place and the answer is still true.
bool FontLibrary::Load(const std::string& fontsJsonPath) {
    settingsPath_ = fontsJsonPath;
    std::string text;
    if (!ReadFile(fontsJsonPath, text, kDataFileLimit)) {
        Log::Write(LogLevel::Error, "cannot open font settings", fontsJsonPath);
        return false;
    }
    nlohmann::json doc;
    if (!ParseJsonFile(text, "font settings " + fontsJsonPath, fontsJsonPath, doc)) return false;
    JsonReader in(fontsJsonPath);
    if (!doc.is_object()) {
        Log::Write(LogLevel::Error, "font settings are not a JSON object", fontsJsonPath);
        return false;
    }
    const std::filesystem::path base = std::filesystem::path(fontsJsonPath).parent_path();
    std::vector<std::string> dirs;
    if (const Json* list = in.Array(doc, "searchDirectories")) {
        for (const auto& d : *list) {
            if (!d.is_string()) continue;
            std::filesystem::path p = d.get<std::string>();
            // Relative directories count from the settings file's folder, not the working
            // directory: "../fonts" in /game/data/fonts.json becomes /game/fonts. The path is
            // tidied as text only, without asking the disk.
            dirs.push_back((p.is_absolute() ? p : base / p).lexically_normal().string());
        }
    }
    // Directories added by hand before loading stay after those of the file.
    dirs.insert(dirs.end(), searchDirectories_.begin(), searchDirectories_.end());
    searchDirectories_ = std::move(dirs);

    // Accepts one string or an array of strings, so "regular" can name a single file directly. A
    // missing key gives an empty list, and entries of another type are skipped.
    auto strings = [](const nlohmann::json& j, const char* key) {
        std::vector<std::string> out;
        const Json* v = JsonReader::Find(j, key);
        if (!v) return out;
        if (v->is_string()) {
            out.push_back(v->get<std::string>());
        } else if (v->is_array()) {
            for (const auto& s : *v)
                if (s.is_string()) out.push_back(s.get<std::string>());
        }
        return out;
    };
    if (const Json* fonts = in.Object(doc, "fonts")) {
        for (auto it = fonts->begin(); it != fonts->end(); ++it) {
            if (!it.value().is_object()) continue;
            Family f;
            f.name = it.key();
            f.regularFiles = strings(it.value(), "regular");
            f.boldFiles = strings(it.value(), "bold");
            f.fallbacks = strings(it.value(), "fallbacks");
            // The first definition of a name wins, also across repeated loads. Replacing a family
            // would change what handles already given out refer to.
            if (FamilyIndex(f.name) < 0) families_.push_back(std::move(f));
        }
    }
    if (families_.empty()) {
        Log::Write(LogLevel::Error, "font settings name no fonts", fontsJsonPath);
        return false;
    }
    // nlohmann::json keeps object keys sorted, so on a first load without a "default" entry this
    // is the first name in sort order, not the first one written in the file.
    std::string def = families_.front().name;
    in.Get(doc, "default", def);
    int index = FamilyIndex(def);
    if (index < 0) {
        Log::Write(LogLevel::Error, "default font \"" + LogQuote(def) + "\" is not defined",
                   fontsJsonPath);
        index = 0;
    }
    defaultFamily_ = static_cast<int16_t>(index);
    return true;
}

void FontLibrary::AddSearchDirectory(std::string directory) {
    searchDirectories_.push_back(std::move(directory));
}

int FontLibrary::FamilyIndex(std::string_view name) const {
    for (size_t i = 0; i < families_.size(); ++i)
        if (families_[i].name == name) return static_cast<int>(i);
    return -1;
}

FontHandle FontLibrary::Find(std::string_view name) {
    int index = FamilyIndex(name);
    if (index >= 0) return FontHandle{static_cast<int16_t>(index)};
    // The prefix keeps these entries apart from the "fallback:" ones that Resolve puts in the same
    // set. Each unknown name is logged once, however often it is asked for.
    std::string key = "unknown:" + std::string(name);
    if (reported_.insert(key).second)
        Log::Write(LogLevel::Error,
                   "unknown font \"" + LogQuote(name) + "\"; using the default font",
                   settingsPath_);
    return Default();
}

// A negative index stands for the default font. The view points into families_, so do not keep it
// across another Load.
std::string_view FontLibrary::NameOf(FontHandle font) const {
    int i = font.index < 0 ? defaultFamily_ : font.index;
    if (i < 0 || i >= static_cast<int>(families_.size())) return {};
    return families_[static_cast<size_t>(i)].name;
}

int16_t FontLibrary::OpenFace(const std::string& path, int index) {
    // A face of a collection (.ttc) is known by its file and its index in it.
    const std::string key = index > 0 ? path + "#" + std::to_string(index) : path;
    // Families that share a file share one face, and Resolve relies on that to spot duplicates by
    // number. The comparison is by text, so two spellings of the same path open two faces.
    for (size_t i = 0; i < faces_.size(); ++i)
        if (faces_[i]->path == key) return static_cast<int16_t>(i);
    if (!library_) return -1;
    FT_Face ft = nullptr;
    if (FT_New_Face(library_.get(), path.c_str(), index, &ft) != 0) {
        Log::Write(LogLevel::Error, "FreeType cannot open this font file", key);
        return -1;
    }
    auto face = std::make_unique<Face>();
    face->path = key;
    face->ft.reset(ft);
    hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face.
    // Dropping our references right away leaves the font as the only owner.
    hb_blob_destroy(blob);
    face->hb.reset(hb_font_create(hbFace));
    hb_face_destroy(hbFace);
    // Shaping in font units keeps one shaping font for every size: positions scale linearly.
    const int upem = static_cast<int>(hb_face_get_upem(hb_font_get_face(face->hb.get())));
    hb_font_set_scale(face->hb.get(), upem, upem);
    hb_font_extents_t ext{};
    hb_font_get_h_extents(face->hb.get(), &ext);
    // The values are in the scale set above, that is in font units. With 1000 units per em, an
    // ascender of 800 is 16 pixels at size 20.
    face->metrics = {static_cast<float>(upem), static_cast<float>(ext.ascender),
                     static_cast<float>(ext.descender), static_cast<float>(ext.line_gap)};
    faces_.push_back(std::move(face));
    return static_cast<int16_t>(faces_.size() - 1);
}

// Entries are tried in order of preference, and each relative one is looked up in every directory
// before the next entry gets its turn. A preferred file in the last directory therefore beats a
// second choice in the first.
int16_t FontLibrary::OpenFirst(const std::vector<std::string>& files) {
    for (const auto& entry : files) {
        // "NotoSansCJK-Regular.ttc#2": the third face of a collection.
        std::string file = entry;
        int index = 0;
        // Only one or two digits after the last '#' count as a face index; otherwise the '#'
        // belongs to the file name. "a.ttc#12" gives face 12, while "a.ttc#123" and "a.ttc#" stay
        // whole. The length limit also keeps std::stoi from overflowing.
        if (const size_t hash = entry.rfind('#');
            hash != std::string::npos && hash + 1 < entry.size() && entry.size() - hash <= 3) {
            const std::string digits = entry.substr(hash + 1);
            if (digits.find_first_not_of("0123456789") == std::string::npos) {
                file = entry.substr(0, hash);
                index = std::stoi(digits);
            }
        }
        std::filesystem::path p = file;
        if (p.is_absolute()) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return OpenFace(p.string(), index);
            continue;
        }
        for (const auto& dir : searchDirectories_) {
            std::filesystem::path candidate = std::filesystem::path(dir) / p;
            std::error_code ec;
            // With an error_code a missing or unreadable directory just answers false instead of
            // throwing.
            if (std::filesystem::is_regular_file(candidate, ec)) {
                int16_t face = OpenFace(candidate.string(), index);
                if (face >= 0) return face;
            }
        }
    }
    return -1;
}

void FontLibrary::Open(Family& family) {
    if (family.opened) return;
    // Set before trying, so a family whose files are missing is searched for and reported once,
    // not on every use.
    family.opened = true;
    family.regular = OpenFirst(family.regularFiles);
    family.bold = OpenFirst(family.boldFiles);
    if (family.regular < 0) {
        std::string files;
        for (const auto& f : family.regularFiles) files += (files.empty() ? "" : ", ") + f;
        Log::Write(LogLevel::Error,
                   "font \"" + family.name + "\": none of its files (" + files +
                       ") is in the font directories; falling back",
                   settingsPath_);
    } else if (family.bold < 0 && !family.boldFiles.empty()) {
        Log::Write(LogLevel::Warning,
                   "font \"" + family.name + "\" has no bold file; its regular face is thickened",
                   settingsPath_);
    }
}

void FontLibrary::Resolve(int index) {
    Family& family = families_[static_cast<size_t>(index)];
    if (family.resolved) return;
    family.resolved = true;
    // Drops missing faces and repeats. Only the face number is compared, so the first entry wins:
    // a face already present as a real bold is not added again as a thickened one.
    auto add = [](std::vector<FaceRef>& chain, FaceRef ref) {
        if (ref.face < 0) return;
        for (const auto& r : chain)
            if (r.face == ref.face) return;
        chain.push_back(ref);
    };
    auto addFamily = [&](Family& f) {
        Open(f);
        add(family.chainRegular, FaceRef{f.regular, false});
        add(family.chainBold, f.bold >= 0 ? FaceRef{f.bold, false} : FaceRef{f.regular, true});
    };
    addFamily(family);
    // Without a regular face of its own the family takes the default font ahead of its listed
    // fallbacks. With fallback B and default D the regular chain is then D, B instead of the usual
    // own face, B, D.
    if (family.regular < 0 && defaultFamily_ >= 0 && defaultFamily_ != index)
        addFamily(families_[static_cast<size_t>(defaultFamily_)]);
    for (const auto& name : family.fallbacks) {
        int fb = FamilyIndex(name);
        if (fb < 0) {
            if (reported_.insert("fallback:" + family.name + ":" + name).second)
                Log::Write(
                    LogLevel::Error,
                    "font \"" + family.name + "\" falls back on unknown font \"" + name + "\"",
                    settingsPath_);
            continue;
        }
        // Adds only the fallback's own faces, not its fallbacks in turn, so two families that name
        // each other cannot loop.
        addFamily(families_[static_cast<size_t>(fb)]);
    }
    // The default font is the last resort for characters no listed font covers.
    if (defaultFamily_ >= 0 && defaultFamily_ != index)
        addFamily(families_[static_cast<size_t>(defaultFamily_)]);
}

// The first call for a family opens its font files and may take a while; later calls return the
// stored list. The reference leads into families_, so a Load that adds fonts can invalidate it.
const std::vector<FaceRef>& FontLibrary::Chain(FontHandle font, bool bold) {
    int index = font.index < 0 ? defaultFamily_ : font.index;
    if (index < 0 || index >= static_cast<int>(families_.size())) return emptyChain_;
    Resolve(index);
    const Family& f = families_[static_cast<size_t>(index)];
    return bold ? f.chainBold : f.chainRegular;
}

const std::string& FontLibrary::FacePath(int16_t face) const {
    // No range check here or in the next three methods: the face must be a number taken from a
    // chain, not -1.
    return faces_[static_cast<size_t>(face)]->path;
}

hb_font_t* FontLibrary::ShapingFont(int16_t face) const {
    // The library keeps ownership, so callers must not destroy the font. It is shared by all
    // sizes, and changing its scale would upset every user of the face.
    return faces_[static_cast<size_t>(face)]->hb.get();
}

const FaceMetrics& FontLibrary::Metrics(int16_t face) const {
    return faces_[static_cast<size_t>(face)]->metrics;
}

bool FontLibrary::HasGlyphFor(int16_t face, uint32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    // Looks up the character alone in the font's character map; ligatures and other shaping
    // results play no part.
    return hb_font_get_nominal_glyph(faces_[static_cast<size_t>(face)]->hb.get(), codepoint,
                                     &glyph) != 0;
}

// Here glyph is an index within the face, as shaping yields, not a character code. False leaves
// out untouched.
bool FontLibrary::Rasterize(FaceRef ref, int pixelSize, uint32_t glyph, GlyphBitmap& out) {
    if (ref.face < 0 || ref.face >= static_cast<int16_t>(faces_.size())) return false;
    Face& face = *faces_[static_cast<size_t>(ref.face)];
    FT_Face ft = face.ft.get();
    // The size is a state of the FreeType face, so it is set again only when it changes. It is
    // recorded after success, so a failed attempt is retried next time.
    if (face.pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        face.pixelSize = pixelSize;
    }
    // Unhinted outlines match the unhinted advances the shaper lays out with.
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    // Thickening alters the loaded outline, so it has to come between loading and rendering. The
    // next load replaces the outline, so regular and thickened text can share a face.
    if (ref.emboldened) FT_GlyphSlot_Embolden(ft->glyph);
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    // Rows are pitch bytes apart, which may differ from width, so step through the pixels by
    // pitch.
    out.pitch = bm.pitch;
    out.left = ft->glyph->bitmap_left;
    out.top = ft->glyph->bitmap_top;
    // Points into FreeType's own glyph slot, which the next load on this face overwrites, so copy
    // the pixels before calling again. A blank glyph such as a space succeeds with width and
    // height 0.
    out.pixels = bm.buffer;
    return true;
}

}  // namespace vl
