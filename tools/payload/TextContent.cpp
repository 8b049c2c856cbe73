/*
 * Builds three sets of GXT tables: the stock English file, the patch's Spanish file and the
 * patch's American file. They are made from word lists, Chinese phrases and the glyph list, with
 * every random choice drawn from one fixed-seed Rng, so the same sources give the same tables.
 * MakeTextTables fixes the entry counts, then the key hashes, then the stock string lengths, and
 * only then writes text, because both patch files start from copies of the stock tables. Shares
 * splits totals in proportion and Fit makes sums exact, so fixed figures such as the entry total,
 * the high hashes and the string bytes come out exactly. Each step consumes Rng numbers, so
 * reordering the steps changes every later value.
 */
#include "tools/payload/TextContent.h"

#include "tools/payload/Crc.h"
#include "tools/payload/GlyphMap.h"
#include "tools/payload/Rng.h"
#include "tools/payload/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

namespace vq {
namespace {

constexpr int kTables = 127;
constexpr int kEntries = 16588;
constexpr int kMainEntries = 5428;
constexpr int kMinEntries = 4;
constexpr int kMaxEntries = 459;
constexpr int kHighHashes = 8263;
constexpr int kLastTableEntries = 100;
constexpr int kLastTableStrings = 5656;      // last table: 8 + 8 + 800 + 8 + 5656 = 6480 bytes
constexpr int kStockMainStrings = 147945;    // = the stock "MAIN" data block
constexpr int kPatchMainStrings = 137866;    // + 2 bytes of padding = the 137,868-byte data block
constexpr int kStockMiddleBytes = 731776 - 192924;  // second table up to the last, stock layout
constexpr int kPatchMiddleBytes = 685288 - 182844;  // the same in the patch's American file
constexpr int kTranslatedOtherTables = 56;
constexpr int kTranslated = 5121;
constexpr int kTranslatedMain = 1319;
constexpr int kMinString = 2;      // bytes, with its zero: one character at least
constexpr int kMinTranslated = 3;  // one glyph (two bytes) and the zero
constexpr int kMaxString = 400;
constexpr int kBigTable = 5;       // the table that holds the most entries (459)
constexpr int kSmallTable = 9;     // the table that holds the fewest (4)
constexpr int kLastTable = kTables - 1;

constexpr char kMainMenu[] = "Main Menu";
constexpr char kSpanish[] = "Spanish";
constexpr char kEnglish[] = "English";
constexpr char kChinese[] = "Chinese";
constexpr char kPatchMainMenu[] = "中文版主菜单: Main Menu";  // 23 bytes once encoded

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
int RoundUp4(int v) { return (v + 3) & ~3; }

// Integer shares of `total` in proportion to `weights`, summing exactly to `total`.
std::vector<int> Shares(int total, const std::vector<int>& weights) {
    // Each share is the floor of the running total's proportion minus what was already given, so
    // rounding never accumulates and the shares sum to total exactly. For example, total 10 with
    // weights {1, 1, 1} gives cumulative floors 3, 6, 10 and shares {3, 3, 4}. The weights must
    // not sum to zero, since sum is the divisor.
    long long sum = 0;
    for (int w : weights) sum += w;
    std::vector<int> out;
    long long cum = 0;
    int given = 0;
    for (int w : weights) {
        cum += w;
        const int upto = static_cast<int>(cum * total / sum);
        out.push_back(upto - given);
        given = upto;
    }
    return out;
}

// Moves lengths by one at a time, round robin within [lo, hi], until they sum to `total`.
bool Fit(std::vector<int>& lens, long long total, int lo, int hi) {
    // Returns false, leaving lens unchanged, when no lengths within [lo, hi] can reach total.
    // Otherwise the loop walks the lengths cyclically, moving one by one toward total, and stops
    // as soon as the sum matches. For example, {2, 2} with total 6 becomes {3, 2}, then {3, 3}.
    const auto n = static_cast<long long>(lens.size());
    if (total < lo * n || total > hi * n) return false;
    long long sum = 0;
    for (int l : lens) sum += l;
    for (size_t i = 0; sum != total; i = (i + 1) % lens.size()) {
        if (sum < total && lens[i] < hi) { ++lens[i]; ++sum; }
        else if (sum > total && lens[i] > lo) { --lens[i]; --sum; }
    }
    return true;
}

class Writer {
public:
    // Buckets the words by length, 1 to 12, so English can end a text with a word of exactly the
    // remaining length; longer words are used only earlier in a text. Each phrase is kept in its
    // glyph encoding, and a phrase that fails to encode is dropped, which Check then reports.
    Writer(const TextSources& s, Rng& rng) : src_(s), rng_(rng) {
        for (const auto& w : s.words)
            if (w.size() < byLength_.size()) byLength_[w.size()].push_back(w);
        for (const auto& p : s.phrases) {
            std::string bytes;
            if (EncodeGlyphText(s.glyphs, p, bytes)) phrases_.push_back(bytes);
        }
    }
    // Must pass before any text is made. English needs every bucket from 1 to 12 to be non-empty
    // so that any remaining length can be filled exactly.
    std::string Check() const {
        for (size_t n = 1; n < byLength_.size(); ++n)
            if (byLength_[n].empty()) return "the English word list has no word of " + std::to_string(n) + " letters";
        if (phrases_.size() != src_.phrases.size()) return "a Chinese phrase has a character outside the glyph list";
        if (src_.glyphs.size() != static_cast<size_t>(kGlyphCount))
            return "the glyph list holds " + std::to_string(src_.glyphs.size()) + " characters, expected " + std::to_string(kGlyphCount);
        return {};
    }

    // English text of exactly n characters (n >= 1).
    std::string English(int n) {
        // While more than 12 characters remain, random whole words are added, but only if at least
        // one character of room is left after them and a following space. Once the room fits a
        // bucket, a single word of exactly that length ends the text. For example, n = 13 with a
        // 5-letter word gives the word, a space and a 7-letter word.
        std::string s;
        while (static_cast<int>(s.size()) < n) {
            const int sep = s.empty() ? 0 : 1;
            const int room = n - static_cast<int>(s.size()) - sep;
            if (room <= 0) { s += '.'; continue; }
            if (room < static_cast<int>(byLength_.size())) {
                const auto& bucket = byLength_[room];
                s += std::string(sep, ' ') + bucket[rng_.Next() % bucket.size()];
                break;
            }
            const std::string& w = src_.words[rng_.Next() % src_.words.size()];
            if (static_cast<int>(w.size()) + 2 > room) continue;
            s += std::string(sep, ' ') + w;
        }
        // s is never empty here, since n >= 1 and every pass adds at least one character.
        if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
        return s;
    }

    // Chinese text of exactly n bytes (n >= 2): phrases and single glyphs, an odd byte as '!'.
    std::string Chinese(int n) {
        // The loop stops once fewer than 2 bytes remain, so s ends at n or n - 1 bytes, and '!'
        // supplies the missing byte. Three tries in four take a phrase that fits, sometimes
        // followed by glyph 0; otherwise a random glyph is added. For example, n = 5 gives two
        // glyphs and then '!'.
        std::string s;
        while (static_cast<int>(s.size()) + 2 <= n) {
            const int room = n - static_cast<int>(s.size());
            const std::string& p = phrases_[rng_.Next() % phrases_.size()];
            if (static_cast<int>(p.size()) <= room && rng_.Range(0, 3) != 0) {
                s += p;
                if (static_cast<int>(s.size()) + 2 <= n && rng_.Range(0, 2) == 0) s += Glyph(0);  // '，'
            } else {
                s += Glyph(rng_.Range(0, kGlyphCount - 1));
            }
        }
        if (static_cast<int>(s.size()) < n) s += '!';
        return s;
    }

private:
    // Encodes glyph g as the lead and trail bytes of GlyphMap.h.
    static std::string Glyph(int g) { return {static_cast<char>(GlyphLead(g)), static_cast<char>(GlyphTrail(g))}; }
    const TextSources& src_;
    Rng& rng_;
    // Thirteen buckets indexed by word length; bucket 0 stays empty.
    std::vector<std::vector<std::string>> byLength_ = std::vector<std::vector<std::string>>(13);
    std::vector<std::string> phrases_;
};

std::vector<std::string> TableNames() {
    // Stand-in names: 21 three-letter stems with the digits 1 to 6, in ascending byte order.
    static const char* const kStems[] = {"BAR", "CAS", "DOC", "FAR", "GYM", "HEI", "INT", "JOB", "KEY", "LOW", "MOT",
                                         "NET", "OCE", "PIE", "QRY", "RAC", "SHO", "TRU", "URB", "VAL", "WAR"};
    // "MAIN" plus 21 stems times the digits 1 to 6 gives 127 names, one for each table index.
    std::vector<std::string> names{kGxtMainTable};
    for (const char* stem : kStems)
        for (char d = '1'; d <= '6'; ++d) names.push_back(std::string(stem) + d);
    return names;
}

// Random lengths with the given mean, then fitted to the total exactly.
std::vector<int> Lengths(Rng& rng, int count, long long total, int lo) {
    // Each length is drawn uniformly in [lo, 2 * mean - lo], whose average is the mean, and Fit
    // then moves them to sum to total within [lo, kMaxString]. For example, count 100, total 5656
    // and lo 2 give mean 56 and draws in [2, 110].
    std::vector<int> lens(static_cast<size_t>(count));
    const int mean = static_cast<int>(total / std::max(count, 1));
    for (int& l : lens) l = rng.Range(lo, std::max(lo, 2 * mean - lo));
    Fit(lens, total, lo, kMaxString);
    return lens;
}

// Entries per table: "MAIN", the last, the biggest and the smallest fixed, the others drawn and
// fitted to the total.
std::string EntryCounts(Rng& rng, std::vector<int>& count) {
    // The four fixed counts sum to 5428 + 100 + 459 + 4 = 5991, leaving 16588 - 5991 = 10597 for
    // the other 123 tables. Each of those draws 10 to 160, and Fit keeps it within [5, 458], so
    // tables 9 and 5 stay the unique smallest and largest among the tables other than "MAIN".
    count.assign(kTables, 0);
    count[0] = kMainEntries;
    count[kLastTable] = kLastTableEntries;
    count[kBigTable] = kMaxEntries;
    count[kSmallTable] = kMinEntries;
    std::vector<int> free;
    const int fixedSum = kMainEntries + kLastTableEntries + kMaxEntries + kMinEntries;
    for (int t = 1; t < kLastTable; ++t)
        if (t != kBigTable && t != kSmallTable) {
            count[t] = rng.Range(10, 160);
            free.push_back(t);
        }
    std::vector<int> lens;
    for (int t : free) lens.push_back(count[t]);
    if (!Fit(lens, kEntries - fixedSum, kMinEntries + 1, kMaxEntries - 1)) return "entry counts do not fit";
    for (size_t i = 0; i < free.size(); ++i) count[free[i]] = lens[i];
    return {};
}

// Key hashes, in the order the entries are made: as many from 0x80000000 up as the table's share
// of 8,263. "MAIN" starts with the three entries the Spanish file changes.
std::string KeyHashes(const std::vector<std::string>& names, const std::vector<int>& count,
                      std::vector<std::vector<uint32_t>>& hashes) {
    // Splits the 8263 hashes with the top bit set among the tables in proportion to their entry
    // counts. Each table then tries hashes of its own key names and accepts one only while its
    // quota for that half lasts, so every table ends with exactly its share of high hashes. seen
    // is per table, so two tables may hold the same hash.
    const std::vector<int> highShare = Shares(kHighHashes, count);
    hashes.assign(kTables, {});
    for (int t = 0; t < kTables; ++t) {
        std::set<uint32_t> seen;
        int high = highShare[t], low = count[t] - highShare[t];
        // A rejected hash, whether a repeat in this table or one from a half whose quota is used
        // up, simply skips that key name, and the next numbered name is tried.
        auto take = [&](uint32_t h) {
            if (seen.count(h)) return false;
            int& quota = (h & 0x80000000u) ? high : low;
            if (quota == 0) return false;
            --quota;
            seen.insert(h);
            hashes[t].push_back(h);
            return true;
        };
        if (t == 0) {
            // Their key names are found from the hashes (see KeyWithHash).
            const std::pair<const char*, uint32_t> fixed[] = {
                {"MENU_MAIN_", kHashMainMenu}, {"LANG_ES_", kHashLanguageSpanish}, {"LANG_EN_", kHashLanguageEnglish}};
            // KeyWithHash finds a name with each prefix for the fixed hash, and the hash of that
            // name is taken first. These become entries 0 to 2 of "MAIN", whose text StockTables
            // and PatchSpanishTables set to the menu strings.
            for (const auto& [prefix, hash] : fixed) {
                const std::optional<std::string> key = KeyWithHash(prefix, hash);
                if (!key || !take(JamCrc(*key))) return "no key name for a fixed hash of \"MAIN\"";
            }
        }
        for (int k = 0; static_cast<int>(hashes[t].size()) < count[t]; ++k) {
            char key[32];
            // Names are numbered like BAR1_0007, and k keeps counting past rejected names.
            std::snprintf(key, sizeof key, "%s_%04d", names[t].c_str(), k);
            take(JamCrc(key));
        }
    }
    return {};
}

// Stock string lengths (with the zero): "MAIN" and the last table to their exact sizes, the
// tables between to the stock layout's bytes from the second table to the last.
std::string StockLengths(Rng& rng, const std::vector<int>& count, std::vector<std::vector<int>>& stockLen) {
    stockLen.assign(kTables, {});
    // sizeof counts the three menu strings with their zeros, 10 + 8 + 8 = 26, so the other 5425
    // strings of "MAIN" share 147945 - 26 bytes.
    const int fixedMain = static_cast<int>(sizeof kMainMenu + sizeof kSpanish + sizeof kEnglish);
    std::vector<int> rest = Lengths(rng, kMainEntries - 3, kStockMainStrings - fixedMain, kMinString);
    stockLen[0] = {static_cast<int>(sizeof kMainMenu), static_cast<int>(sizeof kSpanish),
                   static_cast<int>(sizeof kEnglish)};
    stockLen[0].insert(stockLen[0].end(), rest.begin(), rest.end());
    stockLen[kLastTable] = Lengths(rng, kLastTableEntries, kLastTableStrings, kMinString);
    // middleStrings starts from the stock bytes of tables 1 to 125. Each table's non-string bytes
    // are then removed: 24 (an 8-byte name and two 8-byte block headers) plus 8 per key. What
    // remains is string bytes and padding.
    int middleStrings = kStockMiddleBytes, middleEntries = 0;
    for (int t = 1; t < kLastTable; ++t) {
        middleStrings -= 24 + 8 * count[t];
        middleEntries += count[t];
    }
    int used = 0;
    // Tables 1 to 124 get string bytes in proportion to their entry count, varied by 85 to 115
    // percent and never below 3 per entry. Their padded sizes are summed, so table 125 can take
    // exactly what is left.
    for (int t = 1; t < kLastTable - 1; ++t) {
        const int d = static_cast<int>(static_cast<long long>(middleStrings) * count[t] * rng.Range(85, 115) /
                                       (100LL * middleEntries));
        stockLen[t] = Lengths(rng, count[t], std::max(d, 3 * count[t]), kMinString);
        int sum = 0;
        for (int l : stockLen[t]) sum += l;
        used += RoundUp4(sum);
    }
    const int d = middleStrings - used;
    // The remainder must give table 125 between 3 and 100 bytes per entry on average; otherwise
    // the step fails.
    if (d < 3 * count[kLastTable - 1] || d > 100 * count[kLastTable - 1]) return "stock string sizes do not fit";
    stockLen[kLastTable - 1] = Lengths(rng, count[kLastTable - 1], d, kMinString);
    return {};
}

// The game's own English file: English text of the stock lengths, "MAIN" beginning with the three
// menu strings.
std::vector<GxtTable> StockTables(Writer& writer, const std::vector<std::string>& names, const std::vector<int>& count,
                                  const std::vector<std::vector<uint32_t>>& hashes,
                                  const std::vector<std::vector<int>>& stockLen) {
    // Each entry gets English text one byte shorter than its stock length, leaving room for the
    // zero. The first three entries of "MAIN" are then replaced by the menu strings, whose lengths
    // StockLengths already reserved.
    std::vector<GxtTable> stock(kTables);
    for (int t = 0; t < kTables; ++t) {
        GxtTable& table = stock[t];
        table.name = names[t];
        for (int i = 0; i < count[t]; ++i) table.entries.push_back({hashes[t][i], writer.English(stockLen[t][i] - 1)});
    }
    stock[0].entries[0].text = kMainMenu;
    stock[0].entries[1].text = kSpanish;
    stock[0].entries[2].text = kEnglish;
    return stock;
}

// The patch's Spanish file: the stock strings with three of "MAIN" changed.
std::string PatchSpanishTables(const TextSources& sources, TextTables& out) {
    // Copies the stock tables and changes only entries 0 to 2 of "MAIN". The menu title becomes
    // the glyph-encoded Chinese title, and the two language names become English and Chinese.
    out.patchSpanish = out.stock;
    if (!EncodeGlyphText(sources.glyphs, kPatchMainMenu, out.patchSpanish[0].entries[0].text))
        return "the main menu text has a character outside the glyph list";
    out.patchSpanish[0].entries[1].text = kEnglish;
    out.patchSpanish[0].entries[2].text = kChinese;
    return {};
}

// The patch's American file: "MAIN" and 56 other tables translated in part, sized so that the
// file's figures come out exactly.
std::string PatchAmericanTables(Rng& rng, Writer& writer, const std::vector<int>& count,
                                const std::vector<std::vector<int>>& stockLen, TextTables& out) {
    std::vector<int> middle;
    for (int t = 1; t < kLastTable; ++t) middle.push_back(t);
    // A Fisher-Yates shuffle of tables 1 to 125 using the shared Rng. The first 56 are translated,
    // sorted so they are processed in table order.
    for (size_t i = middle.size(); i > 1; --i) std::swap(middle[i - 1], middle[rng.Next() % i]);
    std::vector<int> translatedTables(middle.begin(), middle.begin() + kTranslatedOtherTables);
    std::sort(translatedTables.begin(), translatedTables.end());
    std::vector<int> weights;
    for (int t : translatedTables) weights.push_back(count[t]);
    // The 5121 - 1319 = 3802 translated entries outside "MAIN" are split among the chosen tables
    // by their entry counts.
    const std::vector<int> share = Shares(kTranslated - kTranslatedMain, weights);

    out.patchAmerican = out.stock;
    int middleBytes = 0;  // patch layout, from the second table to the last
    // middleBytes is the patch-layout size of tables 1 to 125, taken from the stock tables because
    // GxtTableSize is the same in both layouts. It is kept current as each table is translated.
    for (int t = 1; t < kLastTable; ++t) middleBytes += static_cast<int>(GxtTableSize(out.stock[t]));
    // Picks howMany random entries of table t, never the first three of "MAIN", and gives each a
    // translation of 3/4 of its stock length, but at least 3 bytes. For example, a 40-byte string
    // becomes 30: 29 bytes of Chinese and the zero. When target >= 0, the new lengths are fitted
    // so that kept plus translated strings total target exactly.
    auto translate = [&](int t, int howMany, int target /* string bytes of the table, or -1 */) -> bool {
        std::vector<int> pick;
        for (int i = (t == 0 ? 3 : 0); i < count[t]; ++i) pick.push_back(i);
        for (size_t i = pick.size(); i > 1; --i) std::swap(pick[i - 1], pick[rng.Next() % i]);
        // Fails when the table has fewer entries than requested.
        if (static_cast<int>(pick.size()) < howMany) return false;
        pick.resize(static_cast<size_t>(howMany));
        int kept = 0;
        for (int l : stockLen[t]) kept += l;
        std::vector<int> lens;
        for (int i : pick) {
            kept -= stockLen[t][i];
            lens.push_back(std::max(kMinTranslated, stockLen[t][i] * 3 / 4));
        }
        if (target >= 0 && !Fit(lens, target - kept, kMinTranslated, kMaxString)) return false;
        for (size_t k = 0; k < pick.size(); ++k)
            out.patchAmerican[t].entries[pick[k]].text = writer.Chinese(lens[k] - 1);
        return true;
    };
    // The strings of "MAIN" must total kPatchMainStrings exactly; its data block then adds 2 bytes
    // of padding.
    if (!translate(0, kTranslatedMain, kPatchMainStrings)) return "the translated \"MAIN\" does not fit";
    for (size_t k = 0; k + 1 < translatedTables.size(); ++k) {
        const int t = translatedTables[k];
        // Subtracting the size before translating and adding it after keeps middleBytes equal to
        // the current total.
        middleBytes -= static_cast<int>(GxtTableSize(out.patchAmerican[t]));
        if (!translate(t, share[k], -1)) return "a translated table does not fit";
        middleBytes += static_cast<int>(GxtTableSize(out.patchAmerican[t]));
    }
    {
        // The last translated table takes up the difference, 2 bytes short of a multiple of 4.
        const int t = translatedTables.back();
        const int others = middleBytes - static_cast<int>(GxtTableSize(out.patchAmerican[t]));
        // others is the patch size of every middle table except this one. What is left of
        // kPatchMiddleBytes after them and this table's 24 + 8-per-key bytes, less 2, becomes its
        // string total. When that remainder is a multiple of 4, the 2 bytes of padding bring the
        // middle tables to kPatchMiddleBytes exactly.
        const int strings = kPatchMiddleBytes - others - (24 + 8 * count[t]) - 2;
        if (!translate(t, share.back(), strings)) return "the last translated table does not fit";
    }
    return {};
}

}  // namespace

// Lines beginning with '#' are skipped; every other line is split on whitespace, so a line may
// hold any number of words.
std::vector<std::string> ReadWords(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream ls(line);
        std::string w;
        while (ls >> w) out.push_back(w);
    }
    return out;
}

// Trailing CRs and spaces are trimmed, but not tabs or leading spaces. Blank lines and lines
// beginning with '#' are skipped.
std::vector<std::string> ReadLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
}

// Every line is split into UTF-8 characters, so a glyph's index is its position across all the
// lines joined.
std::vector<std::string> ReadGlyphs(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : ReadLines(text))
        for (std::string& character : SplitUtf8(line)) out.push_back(std::move(character));
    return out;
}

// ASCII bytes pass through as the Latin sheet's own characters. Each other character is found in
// glyphs by linear search and replaced by its two glyph bytes, so glyph 200 becomes 0x81 0xC8. A
// character missing from the list returns false with out partly written.
bool EncodeGlyphText(const std::vector<std::string>& glyphs, const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<uint8_t>(utf8[i]);
        if (b < 0x80) { out += static_cast<char>(b); ++i; continue; }
        const size_t n = Utf8Length(b);
        const auto it = std::find(glyphs.begin(), glyphs.end(), utf8.substr(i, n));
        if (it == glyphs.end()) return false;
        const int g = static_cast<int>(it - glyphs.begin());
        out += static_cast<char>(GlyphLead(g));
        out += static_cast<char>(GlyphTrail(g));
        i += n;
    }
    return true;
}

std::string MakeTextTables(const TextSources& sources, TextTables& out) {
    // The fixed seed makes the tables depend only on the sources.
    Rng rng(0x5EED0003);
    Writer writer(sources, rng);
    if (std::string e = writer.Check(); !e.empty()) return e;
    const std::vector<std::string> names = TableNames();
    std::vector<int> count;
    std::vector<std::vector<uint32_t>> hashes;
    std::vector<std::vector<int>> stockLen;
    // Each step depends on the ones before it and draws from the same Rng. Both patch steps copy
    // out.stock, so they must run after StockTables.
    if (std::string e = EntryCounts(rng, count); !e.empty()) return e;
    if (std::string e = KeyHashes(names, count, hashes); !e.empty()) return e;
    if (std::string e = StockLengths(rng, count, stockLen); !e.empty()) return e;
    out.stock = StockTables(writer, names, count, hashes, stockLen);
    if (std::string e = PatchSpanishTables(sources, out); !e.empty()) return e;
    return PatchAmericanTables(rng, writer, count, stockLen, out);
}

}  // namespace vq
