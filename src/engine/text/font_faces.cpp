/*
 * Opens font files through FreeType, pairs them with HarfBuzz fonts scaled to 4096 units per em,
 * and keeps both by path until the process ends. A request for a path is answered from the map; on
 * a miss the file is opened, which starts FreeType if it has not run yet. The map owns the faces,
 * so callers use the pointers without freeing them. The state is shared and has no lock, so calls
 * must not overlap.
 */
#include "engine/text/font_faces.h"

#include <memory>
#include <unordered_map>

#include <hb-ft.h>

#include "engine/core/log.h"

namespace eng::text::detail {
namespace {

// FreeType, the faces and the shaping buffer live together so they are torn down in order
// (faces before the library). Created on first use, so no static init order matters.
struct FontState {
    FT_Library library = nullptr;
    // Remembers a failed start, so later calls neither retry nor log again.
    bool libraryFailed = false;
    std::unordered_map<std::string, std::unique_ptr<Face>> faces;  // nullptr: unreadable
    hb_buffer_t* buffer = nullptr;

    ~FontState() {
        for (auto& [path, face] : faces) {
            if (!face) continue;
            // The HarfBuzz font goes first because it holds its own reference to the FreeType
            // face; FT_Done_Face then gives up the one from FT_New_Face.
            hb_font_destroy(face->hb);
            FT_Done_Face(face->ft);
        }
        faces.clear();
        if (buffer) hb_buffer_destroy(buffer);
        if (library) FT_Done_FreeType(library);
    }
};

FontState& state() {
    static FontState s;
    return s;
}

FT_Library library() {
    FontState& s = state();
    if (!s.library && !s.libraryFailed) {
        if (FT_Init_FreeType(&s.library) != 0) {
            s.library = nullptr;
            s.libraryFailed = true;
            eng::logError("text", "FreeType could not start; texts are measured without glyphs");
        }
    }
    return s.library;
}

std::unique_ptr<Face> openFace(const std::string& path) {
    FT_Library lib = library();
    if (!lib) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &ft) != 0 || !ft) return nullptr;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        FT_Done_Face(ft);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->path = path;
    face->ft = ft;
    // The HarfBuzz font reads the tables through FreeType but keeps its own metrics, so
    // changing the FreeType size for rendering never moves the layout.
    hb_face_t* hbFace = hb_ft_face_create_referenced(ft);
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    hb_font_set_scale(face->hb, kShapeUnitsPerEm, kShapeUnitsPerEm);

    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(face->hb, &ext) && ext.ascender - ext.descender > 0) {
        face->ascender = ext.ascender;
        face->descender = ext.descender;
        face->lineGap = ext.line_gap;
    } else {
        // Scales font units to shaping units: at 2048 units per em, an ascender of 1900 becomes
        // 1900 * 4096 / 2048 = 3800.
        auto toUnits = [&](long v) { return int(v * kShapeUnitsPerEm / ft->units_per_EM); };
        face->ascender = toUnits(ft->ascender);
        face->descender = toUnits(ft->descender);
        face->lineGap = toUnits(ft->height - (ft->ascender - ft->descender));
        if (face->ascender - face->descender <= 0) {
            face->ascender = kShapeUnitsPerEm * 9 / 10;
            face->descender = -kShapeUnitsPerEm * 3 / 10;
        }
    }
    if (face->lineGap < 0) face->lineGap = 0;
    return face;
}

}  // namespace

bool Face::hasGlyph(uint32_t codepoint) const {
    hb_codepoint_t g = 0;
    // Glyph 0 is the font's missing-glyph shape, so mapping to it counts as not having the
    // character.
    return hb_font_get_nominal_glyph(hb, codepoint, &g) && g != 0;
}

Face* faceFor(const std::string& path) {
    FontState& s = state();
    auto it = s.faces.find(path);
    if (it != s.faces.end()) return it->second.get();
    auto face = openFace(path);
    if (!face) eng::logWarning("text", "cannot read font file " + path);
    Face* raw = face.get();
    // A null face is stored too, so an unreadable path is not opened again.
    s.faces.emplace(path, std::move(face));
    return raw;
}

hb_buffer_t* shapeBuffer() {
    FontState& s = state();
    if (!s.buffer) s.buffer = hb_buffer_create();
    // Empties the last run's text and settings, so glyph arrays read from the buffer must be
    // copied out before the next call.
    hb_buffer_reset(s.buffer);
    return s.buffer;
}

}  // namespace eng::text::detail
