#pragma once
// The contents of the three text blocks, made from the word lists in assets/text and the glyph
// list in assets/glyphs, so that every figure of the files comes out exactly:
//   127 tables ("MAIN", then 126 in ascending name order); 16,588 entries, 5,428 in "MAIN",
//   4 to 459 in each other; 8,263 hashes from 0x80000000 up; the same tables and hashes in all
//   three files; "MAIN" data blocks of 147,945 (stock), 137,868 (patch American) and 147,960
//   (patch Spanish) bytes; the second table at 192,924 / 182,844 / 192,936 and the last at
//   731,776 / 685,288 / 731,788; the block lengths of the catalogue.
//   Patch American: 5,121 strings translated over 57 tables (1,319 in "MAIN"), the rest the
//   stock strings byte for byte. Patch Spanish: the stock strings except three in "MAIN".
#include "tools/payload/Gxt.h"

#include <string>
#include <vector>

namespace vq {

// The three "MAIN" entries that the patch's Spanish file changes, by hash.
constexpr uint32_t kHashMainMenu = 0x440B851C;
constexpr uint32_t kHashLanguageSpanish = 0xC12AED1A;
constexpr uint32_t kHashLanguageEnglish = 0xE4A3A832;

struct TextSources {
    std::vector<std::string> words;          // English words
    std::vector<std::string> phrases;        // Chinese phrases, UTF-8
    std::vector<std::string> glyphs;         // the glyph grid's characters in index order, UTF-8
};

struct TextTables {
    std::vector<GxtTable> stock, patchAmerican, patchSpanish;
};

// Reads white-space separated items (words) or lines (phrases), skipping '#' comment lines.
std::vector<std::string> ReadWords(const std::string& text);
std::vector<std::string> ReadLines(const std::string& text);
// The glyph list: every character of the non-comment lines.
std::vector<std::string> ReadGlyphs(const std::string& text);

// Encodes UTF-8 text through the glyph mapping (GlyphMap.h); ASCII passes unchanged.
// Fails (returns false) on a character that is not in the glyph list.
bool EncodeGlyphText(const std::vector<std::string>& glyphs, const std::string& utf8, std::string& out);

// Makes the tables of the three files; an error message when the sources fall short.
std::string MakeTextTables(const TextSources& sources, TextTables& out);

}  // namespace vq
