/*
 * Reads the text lists of files from earlier releases, one "<SHA-256> <length> <target>" line
 * each, and writes them out as a table of VQ_EARLIER_FILE lines. Each line is checked strictly,
 * with an error naming the list and line number; a target must be one of the catalogue's non-Stock
 * targets. ReadEarlierList adds a list's lines to the caller's vector only when the whole list is
 * sound, and EarlierTable sorts and removes duplicates from the collected lines before formatting
 * them.
 */
#include "tools/payload/EarlierLists.h"

#include "payload/Catalogue.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace vq {
namespace {

constexpr size_t kFieldCount = 3;
constexpr size_t kHexDigits = 2 * kSha256Size;
constexpr size_t kLengthDigitsMax = 10;  // 2147483647
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr size_t kQuotedMax = 80;

// A field as a message quotes it: printable ASCII as it is, other bytes as \xNN, a long one cut.
std::string Quoted(const std::string& field) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (size_t i = 0; i < field.size() && i < kQuotedMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    // The closing quote follows "..." when the field was longer than 80 bytes and was cut.
    return out + (field.size() > kQuotedMax ? "...\"" : "\"");
}

// Only lowercase hexadecimal digits count, so a digest written with 'A' to 'F' is rejected.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ReadDigest(const std::string& field, Sha256Digest& digest) {
    if (field.size() != kHexDigits) return false;
    for (size_t i = 0; i < kSha256Size; ++i) {
        const int high = HexValue(field[2 * i]), low = HexValue(field[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one byte, "a7" giving 10 * 16 + 7 = 167.
        digest[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

bool ReadLength(const std::string& field, int32_t& length) {
    // A leading '0' is rejected, which rules out "0" and "007"; at most ten digits fit in int64_t,
    // so "2147483648" reaches the range check below and fails there.
    if (field.empty() || field.size() > kLengthDigitsMax || field[0] == '0') return false;
    int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int32_t>::max()) return false;
    length = static_cast<int32_t>(value);
    return true;
}

// The patch's own targets (roles Installed and Variant), each once, in the catalogue's order.
std::vector<std::string> PatchTargets() {
    std::vector<std::string> targets;
    for (const CatalogueEntry& e : kCatalogue)
        if (e.role != BlockRole::Stock && std::find(targets.begin(), targets.end(), e.target) == targets.end())
            targets.push_back(e.target);
    return targets;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// One line that is not blank; empty when it is sound, else the fact that is wrong.
std::string ReadLine(const std::string& line, EarlierLine& out) {
    std::vector<std::string> fields;
    size_t start = 0;
    // The line is split at every single space, so two spaces in a row or a trailing space leave an
    // empty field, and a tab stays inside its field.
    for (size_t space; (space = line.find(' ', start)) != std::string::npos; start = space + 1)
        fields.push_back(line.substr(start, space - start));
    fields.push_back(line.substr(start));
    const bool emptyField = std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
    if (fields.size() != kFieldCount || emptyField)
        return "not three fields separated by single spaces, \"<SHA-256> <length> <target>\": " + Quoted(line);
    if (!ReadDigest(fields[0], out.sha256))
        return "the SHA-256 " + Quoted(fields[0]) + " is not 64 lowercase hexadecimal digits";
    if (!ReadLength(fields[1], out.length))
        return "the length " + Quoted(fields[1]) + " is not a number of bytes from 1 to 2147483647";
    const std::vector<std::string> targets = PatchTargets();
    if (std::find(targets.begin(), targets.end(), fields[2]) == targets.end()) {
        std::string known;
        for (const std::string& t : targets) known += (known.empty() ? "" : ", ") + t;
        return "the target " + Quoted(fields[2]) + " is not one of the patch's files (" + known + ")";
    }
    out.target = fields[2];
    return {};
}

}  // namespace

// Lowercase digits, the form ReadDigest accepts.
std::string Sha256Hex(const Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

bool ReadEarlierList(const std::string& name, const std::string& text, std::vector<EarlierLine>& lines,
                     std::string& error) {
    std::vector<EarlierLine> read;
    // A UTF-8 byte order mark is skipped, but only at the very start of the text.
    size_t at = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    // `number` counts blank lines as well, so an error names the line as it stands in the file.
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Strips the '\r' of a CRLF ending so that it does not reach the target field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Blank(line)) continue;
        EarlierLine parsed;
        const std::string fact = ReadLine(line, parsed);
        if (!fact.empty()) {
            error = name + ":" + std::to_string(number) + ": " + fact;
            return false;
        }
        read.push_back(parsed);
    }
    // A list with only blank lines is an error, not an empty contribution.
    if (read.empty()) {
        error = name + ": holds no line; a list of an earlier release has a line for each of its files";
        return false;
    }
    // Added only after every line has parsed, so a failing list leaves `lines` unchanged.
    lines.insert(lines.end(), read.begin(), read.end());
    return true;
}

std::string EarlierTable(std::vector<EarlierLine> lines) {
    // Sorted and exact duplicates dropped with EarlierLine's comparison operators, so a file named
    // in more than one list appears once.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string table =
        "/* The patch's own files of earlier releases, from the lists in assets/earlier/: made by earliergen,\n"
        " * compiled into the installer's table (payload/EarlierReleases.cpp). */\n";
    for (const EarlierLine& line : lines) {
        std::string target;
        // Backslashes are doubled for the wide string literal; dir\file.dat becomes dir\\file.dat.
        for (char c : line.target) target += c == '\\' ? std::string("\\\\") : std::string(1, c);
        table += "VQ_EARLIER_FILE(L\"" + target + "\", " + std::to_string(line.length);
        for (uint8_t b : line.sha256) {
            char byte[8];
            // Each of the digest's bytes follows as ", 0xNN" in uppercase hexadecimal.
            std::snprintf(byte, sizeof byte, ", 0x%02X", b);
            table += byte;
        }
        table += ")\n";
    }
    return table;
}

}  // namespace vq
