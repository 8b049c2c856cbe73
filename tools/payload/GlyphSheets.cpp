/*
 * Renders the font sheets through FreeType. A Face wrapper opens one font file and picks a family
 * inside a collection. DrawLatinSheet and DrawGlyphGrid place code points in cells and ask the
 * Face to draw each glyph into an alpha image, keeping the brighter value where pixels meet. Each
 * drawing call builds its own Face, so a missing typeface comes back as the returned message
 * before any pixel is touched. A glyph that fails to load or render is passed over without an
 * error. DecodeUtf8 turns asset text into the code points the grid takes.
 */
#include "tools/payload/GlyphSheets.h"

#include "tools/payload/GlyphMap.h"
#include "tools/payload/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vq {
namespace {

// Owns a FreeType library and one face; each drawing call makes its own, so threads share none.
class Face {
public:
    // Walks the faces of the file by index. The face count is known only once a face is open, so
    // the loop starts with count 1 and widens it from num_faces. With an empty family the first
    // face that opens is kept; otherwise faces of another family are closed and the next index is
    // tried.
    explicit Face(const Typeface& t) : spec_(t) {
        if (FT_Init_FreeType(&lib_) != 0) { error_ = "cannot start FreeType"; return; }
        FT_Long count = 1;
        for (FT_Long i = 0; i < count; ++i) {
            FT_Face f = nullptr;
            if (FT_New_Face(lib_, t.file.c_str(), i, &f) != 0) break;
            count = f->num_faces;
            if (t.family.empty() || (f->family_name && t.family == f->family_name)) { face_ = f; return; }
            FT_Done_Face(f);
        }
        // Reached when no face matched or FT_New_Face failed; face_ stays null, so callers must
        // check Error() before Has or Draw.
        error_ = "cannot open typeface " + t.file + (t.family.empty() ? "" : " (" + t.family + ")");
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    const std::string& Error() const { return error_; }
    // Glyph index 0 is FreeType's missing-glyph slot, so any nonzero index means the face maps cp.
    bool Has(uint32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }

    // Draws code point cp at pixel size `px` with its pen at (penX, baseline), centring its
    // advance in [left, left + width).
    void Draw(uint32_t cp, int px, int left, int width, int baseline, AlphaImage& img) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
        // Loads the outline unhinted and without embedded bitmaps, so the shape scales evenly at
        // any pixel size and the emboldening and stroking below have an outline to work on.
        if (FT_Load_Char(face_, cp, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return;
        FT_GlyphSlot slot = face_->glyph;
        // The advance is read before emboldening or stroking, so centring uses the face's own
        // width rather than the thickened one.
        const FT_Pos advance = slot->advance.x;
        // FreeType distances are 26.6 fixed point, hence the factor 64. For example, embolden 0.06
        // at px 48 gives lround(184.32) = 184, about 2.9 pixels of extra weight.
        if (spec_.embolden > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(std::lround(spec_.embolden * px * 64)));
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(slot, &glyph) != 0) return;
        if (spec_.roundStroke > 0) {
            FT_Stroker stroker = nullptr;
            FT_Stroker_New(lib_, &stroker);
            // The stroke radius is also 26.6: roundStroke 0.035 at px 56 gives lround(125.44) =
            // 125. StrokeBorder with inside = 0 keeps the outer border, and destroy = 1 replaces
            // the old glyph, so glyph now holds the rounded shape.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(spec_.roundStroke * px * 64)),
                           FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
            FT_Stroker_Done(stroker);
        }
        // Renders in place (destroy = 1), turning the outline glyph into an 8-bit bitmap glyph
        // that FT_Done_Glyph below frees.
        if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
            auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
            const FT_Bitmap& bm = bg->bitmap;
            // (width * 64 - advance) is the cell's spare room in 26.6, and dividing by 128 halves
            // it and converts it to pixels. For example, width 64 and advance 3584 (56 px) put the
            // pen 4 pixels right of left.
            const int penX = left + static_cast<int>((width * 64 - advance) / 128);
            const int x0 = penX + bg->left, y0 = baseline - bg->top;
            for (unsigned y = 0; y < bm.rows; ++y)
                for (unsigned x = 0; x < bm.width; ++x) {
                    const int X = x0 + static_cast<int>(x), Y = y0 + static_cast<int>(y);
                    // Pixels outside the cell's columns or the image's rows are dropped, so a wide
                    // glyph cannot spill into a neighbouring cell.
                    if (X < left || X >= left + width || Y < 0 || Y >= img.height) continue;
                    uint8_t& d = img.At(X, Y);
                    // Taking the maximum rather than overwriting keeps coverage already in the
                    // image, such as overlapping parts of the same stroked glyph.
                    d = std::max(d, bm.buffer[y * bm.pitch + x]);
                }
        }
        FT_Done_Glyph(glyph);
    }

private:
    Typeface spec_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    std::string error_;
};

}  // namespace

// Code c goes to cell c - 0x20 of a 16-column square, so '!' (0x21) lands in cell 1, and the
// space's cell 0 stays empty. With side 1024 the cell is 64 pixels, glyphs are drawn at 48 px, and
// the baseline lies 48 pixels below the cell's top.
std::string DrawLatinSheet(const Typeface& t, int side, AlphaImage& img) {
    Face face(t);
    if (!face.Error().empty()) return face.Error();
    const int cell = side / 16;
    for (uint32_t c = 0x21; c < 0x7F; ++c) {
        const int i = static_cast<int>(c) - 0x20;
        const int left = (i % 16) * cell, top = (i / 16) * cell;
        face.Draw(c, cell * 3 / 4, left, cell, top + cell * 3 / 4, img);
    }
    return {};
}

std::string DrawGlyphGrid(const Typeface& t, const std::vector<uint32_t>& cps, int cell, AlphaImage& img) {
    Face face(t);
    if (!face.Error().empty()) return face.Error();
    // Glyphs take 7/8 of the cell: 56 px in a 64-pixel cell, 28 px in a 32-pixel one.
    const int px = cell * 7 / 8;
    // Code points past kGlyphCount are ignored, and a shorter list leaves the later cells empty.
    for (size_t g = 0; g < cps.size() && g < static_cast<size_t>(kGlyphCount); ++g) {
        // Each glyph is checked just before it is drawn, so an error returns with the earlier
        // cells already drawn into the image.
        if (!face.Has(cps[g])) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "typeface %s has no glyph for U+%04X (glyph %zu)", t.file.c_str(), cps[g], g);
            return buf;
        }
        const Cell c = GlyphCell(static_cast<int>(g));
        // The em box sits centred in the cell; ideographs reach about 0.88 em above the baseline.
        const int top = c.row * cell + (cell - px) / 2;
        // With cell 64 and px 56, top is row * 64 + 4 and the baseline lies 56 * 88 / 100 = 49
        // pixels lower.
        face.Draw(cps[g], px, c.column * cell, cell, top + px * 88 / 100, img);
    }
    return {};
}

// Splits the text into characters first, then decodes each one into a single code point.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (const std::string& character : SplitUtf8(s)) out.push_back(DecodeUtf8Character(character));
    return out;
}

}  // namespace vq
