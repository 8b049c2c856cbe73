#pragma once
// The game's text files (GXT, version 4, 8 bits per character).
//
//   0     u16      version = 4
//   2     u16      bits per character = 8
//   4     "TABL"
//   8     u32      size of the table list = 12 x table count
//   12    12 each  table list entry: char[8] name (zero-filled), u32 offset of the table
//   then the tables, "MAIN" first. Each table:
//         char[8]  its name again (not for "MAIN", which starts at its key block)
//         "TKEY"   u32 size = 8 x entries, then entries: u32 string offset (from the first byte
//                  after the data block's size field), u32 key hash (JAMCRC), ascending unsigned
//         "TDAT"   u32 size, then the strings, each ended by a zero byte
//
// Two layouts:
//   Stock: a data block's size ends right after its last string; the next table starts at the next
//          multiple of 4 (0..3 zero bytes between tables); strings lie in the order given by the
//          caller (the order the entries were made), not in key order.
//   Patch: a data block's size is rounded up to a multiple of 4 (0..3 zero bytes inside it after
//          the last string); tables follow one another directly; strings lie in key order.
#include "tools/payload/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

constexpr uint16_t kGxtVersion = 4;
constexpr uint16_t kGxtBitsPerChar = 8;
constexpr char kGxtTagTable[] = "TABL";
constexpr char kGxtTagKeys[] = "TKEY";
constexpr char kGxtTagData[] = "TDAT";
constexpr size_t kGxtHeaderSize = 12;
constexpr size_t kGxtListEntrySize = 12;
constexpr size_t kGxtNameSize = 8;
constexpr size_t kGxtKeyEntrySize = 8;
constexpr size_t kGxtBlockHeaderSize = 8;  // tag + u32 size
constexpr char kGxtMainTable[] = "MAIN";

enum class GxtLayout { Stock, Patch };

struct GxtEntry {
    uint32_t hash = 0;
    std::string text;  // without its terminating zero
};

struct GxtTable {
    std::string name;
    std::vector<GxtEntry> entries;  // in stored order for the stock layout; the writer sorts keys
};

Bytes WriteGxt(const std::vector<GxtTable>& tables, GxtLayout layout);
// Size in bytes of one table with the padding that follows or ends it; the same in both layouts.
size_t GxtTableSize(const GxtTable& table);

// What a reader finds in a file: tables in list order, each with its entries in key order.
struct GxtReadTable {
    std::string name;
    uint32_t offset = 0;     // from the table list
    uint32_t dataSize = 0;   // as stored in the data block
    size_t end = 0;          // first byte after the data block
    std::vector<GxtEntry> entries;
    std::vector<uint32_t> stringOffsets;
};

// Reads a whole file, checking the facts of a sound file in order. On failure returns false
// and sets `fact` to the first one that does not hold. `expectedTables` (0: any) fixes the list size.
bool ReadGxt(const Bytes& file, std::vector<GxtReadTable>& tables, std::string& fact, size_t expectedTables = 0);

}  // namespace vq
