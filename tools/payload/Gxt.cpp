/*
 * Writes and reads the game's GXT text files in the two layouts Gxt.h describes. WriteGxt emits
 * the header and a table list with zero offsets, then writes each table and patches its list
 * offset once its start is known. Keys always go out sorted by hash, while strings follow key
 * order (patch) or the caller's order (stock). ReadGxt walks the same structure and stops at the
 * first fact that fails, returning it as a message. GxtTableSize predicts one table's bytes so
 * callers can size text before writing it.
 */
#include "tools/payload/Gxt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vq {
namespace {

// Sorts indices rather than the entries themselves, so the stock layout can still store strings in
// the caller's order while keys ascend. Duplicate hashes are kept here; ReadGxt rejects them as
// not ascending.
std::vector<size_t> KeyOrder(const GxtTable& t) {
    std::vector<size_t> order(t.entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return t.entries[a].hash < t.entries[b].hash; });
    return order;
}

// "MAIN" has no repeated name before its key block, in both the writer and the reader.
bool IsMain(const std::string& name) { return name == kGxtMainTable; }

// Each string counts with its terminating zero.
size_t StringBytes(const GxtTable& t) {
    size_t n = 0;
    for (const auto& e : t.entries) n += e.text.size() + 1;
    return n;
}

std::string Quote(const std::string& s) { return "\"" + Printable(s) + "\""; }
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

}  // namespace

size_t GxtTableSize(const GxtTable& t) {
    // The head is the name (8 bytes, none for "MAIN"), the TKEY and TDAT headers (16) and 8 bytes
    // per key. For example, a non-main table of 100 entries with 5656 string bytes takes 8 + 16 +
    // 800 + 5656 = 6480 bytes.
    size_t head = (IsMain(t.name) ? 0 : kGxtNameSize) + 2 * kGxtBlockHeaderSize + kGxtKeyEntrySize * t.entries.size();
    size_t data = StringBytes(t);
    // Rounds the string bytes up to a multiple of 4, e.g. 137866 becomes 137868.
    return head + ((data + 3) & ~size_t{3});  // padding lies inside (patch) or after (stock)
}

Bytes WriteGxt(const std::vector<GxtTable>& tables, GxtLayout layout) {
    Bytes b;
    PutU16(b, kGxtVersion);
    PutU16(b, kGxtBitsPerChar);
    PutTag(b, kGxtTagTable);
    // Twelve bytes per table, e.g. 1524 for 127 tables.
    PutU32(b, kGxtListEntrySize * tables.size());
    const size_t listAt = b.size();
    for (const auto& t : tables) {
        PutField(b, t.name, kGxtNameSize);
        PutU32(b, 0);  // offset, filled in below
    }
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        const GxtTable& t = tables[ti];
        // The offset field sits 8 bytes into each 12-byte list entry, and b.size() is this table's
        // first byte.
        SetU32(b, listAt + ti * kGxtListEntrySize + kGxtNameSize, b.size());
        if (!IsMain(t.name)) PutField(b, t.name, kGxtNameSize);
        const std::vector<size_t> keyOrder = KeyOrder(t);
        // Stored order of the strings: key order (patch) or the caller's order (stock).
        std::vector<uint32_t> offsetOf(t.entries.size());
        size_t at = 0;
        for (size_t k = 0; k < t.entries.size(); ++k) {
            // i is the entry stored k-th. Its offset is the sum of the lengths, zeros included, of
            // the strings stored before it.
            size_t i = layout == GxtLayout::Patch ? keyOrder[k] : k;
            offsetOf[i] = FitField<uint32_t>(at);
            at += t.entries[i].text.size() + 1;
        }
        // The patch layout counts the padding inside the data block's size; the stock layout
        // stores the exact string bytes.
        const size_t dataSize = layout == GxtLayout::Patch ? ((at + 3) & ~size_t{3}) : at;
        PutTag(b, kGxtTagKeys);
        PutU32(b, kGxtKeyEntrySize * t.entries.size());
        // Keys are written in hash order in both layouts, each paired with its own string's
        // offset. In the stock layout those offsets need not ascend.
        for (size_t i : keyOrder) {
            PutU32(b, offsetOf[i]);
            PutU32(b, t.entries[i].hash);
        }
        PutTag(b, kGxtTagData);
        PutU32(b, dataSize);
        for (size_t k = 0; k < t.entries.size(); ++k) {
            size_t i = layout == GxtLayout::Patch ? keyOrder[k] : k;
            PutBytes(b, t.entries[i].text.data(), t.entries[i].text.size());
            PutU8(b, 0);
        }
        // Inside the data block (patch) or between tables (stock): the last table ends the file.
        if (layout == GxtLayout::Patch || ti + 1 < tables.size()) PadTo4(b);
    }
    return b;
}

// A single Cursor reads the header and the table list. Each table then gets a fresh Cursor seeked
// to its listed offset, so tables are located only by their offsets and never by reading on from
// the previous table.
bool ReadGxt(const Bytes& file, std::vector<GxtReadTable>& tables, std::string& fact, size_t expectedTables) {
    tables.clear();
    Cursor c(file.data(), file.size());
    uint16_t version = 0, bits = 0;
    const uint8_t* tag = nullptr;
    uint32_t listSize = 0;
    if (!c.U16(version) || !c.U16(bits) || !c.Raw(tag, 4) || !c.U32(listSize)) {
        fact = "header is cut short";
        return false;
    }
    // The comma expression sets fact and returns false in one statement, the pattern every later
    // check uses.
    if (version != kGxtVersion) return fact = "version is " + std::to_string(version) + ", expected " + std::to_string(kGxtVersion), false;
    if (bits != kGxtBitsPerChar)
        return fact = "bits per character is " + std::to_string(bits) + ", expected " + std::to_string(kGxtBitsPerChar), false;
    if (std::memcmp(tag, kGxtTagTable, 4) != 0)
        return fact = "header tag is " + Quote(std::string(reinterpret_cast<const char*>(tag), 4)) + ", expected " + Quote(kGxtTagTable), false;
    // With expectedTables 0, any multiple of 12 is accepted; the message then names 12 as the
    // expected figure.
    if (listSize % kGxtListEntrySize != 0 || (expectedTables != 0 && listSize != kGxtListEntrySize * expectedTables))
        return fact = "table list size is " + std::to_string(listSize) + ", expected " +
                      std::to_string(kGxtListEntrySize * (expectedTables ? expectedTables : 1) ), false;
    const size_t count = listSize / kGxtListEntrySize;
    for (size_t ti = 0; ti < count; ++ti) {
        GxtReadTable t;
        if (!c.Field(t.name, kGxtNameSize) || !c.U32(t.offset))
            return fact = "table list entry " + std::to_string(ti + 1) + " is cut short", false;
        tables.push_back(std::move(t));
    }
    for (size_t ti = 0; ti < tables.size(); ++ti) {
        GxtReadTable& t = tables[ti];
        const std::string which = "table " + std::to_string(ti + 1) + " " + Quote(t.name);
        Cursor tc(file.data(), file.size());
        // The table must have at least one byte at its offset, not merely an offset that the
        // cursor can reach.
        if (!tc.Seek(t.offset) || !tc.Has(1))
            return fact = which + " offset " + std::to_string(t.offset) + " lies outside the block", false;
        // Every table but "MAIN" must begin by repeating its list name exactly.
        if (!IsMain(t.name)) {
            std::string again;
            if (!tc.Field(again, kGxtNameSize)) return fact = which + " repeated name is cut short", false;
            if (again != t.name) return fact = which + " repeats its name as " + Quote(again), false;
        }
        uint32_t keySize = 0, dataSize = 0;
        if (!tc.Raw(tag, 4) || std::memcmp(tag, kGxtTagKeys, 4) != 0)
            return fact = which + " does not lead to " + Quote(kGxtTagKeys), false;
        if (!tc.U32(keySize) || keySize % kGxtKeyEntrySize != 0 || !tc.Has(keySize))
            return fact = which + " key block size " + std::to_string(keySize) + " does not fit the block", false;
        // The key entries are read later from keysAt; this cursor skips over them to the data tag.
        const size_t keysAt = tc.Pos();
        tc.Seek(keysAt + keySize);
        if (!tc.Raw(tag, 4) || std::memcmp(tag, kGxtTagData, 4) != 0)
            return fact = which + " key block is not followed by " + Quote(kGxtTagData), false;
        if (!tc.U32(dataSize) || !tc.Has(dataSize))
            return fact = which + " data block size " + std::to_string(dataSize) + " does not fit the block", false;
        const size_t dataAt = tc.Pos();
        t.dataSize = dataSize;
        // end is kept so the final check can compare the last table's end with the file size.
        t.end = dataAt + dataSize;
        // Reads the key entries between keysAt and keysAt + keySize, a range already checked
        // against the file.
        Cursor kc(file.data(), keysAt + keySize, keysAt);
        uint32_t previous = 0;
        for (size_t k = 0; k < keySize / kGxtKeyEntrySize; ++k) {
            GxtEntry e;
            uint32_t off = 0;
            kc.U32(off);
            kc.U32(e.hash);
            const std::string key = which + " key " + std::to_string(k + 1);
            // The test is strict, so a repeated hash fails as well as a falling one.
            if (k > 0 && e.hash <= previous)
                return fact = key + " hash " + Hex(e.hash) + " does not ascend after " + Hex(previous), false;
            previous = e.hash;
            // The offset must point inside this table's data block, counted from the byte after
            // its size field.
            if (off >= dataSize)
                return fact = key + " string offset " + std::to_string(off) + " lies outside its data block", false;
            const uint8_t* s = file.data() + dataAt + off;
            // The search is bounded by the data block, so a string cannot run into the next table.
            // For example, with dataSize 10 and off 7, only 3 bytes are searched.
            const void* zero = std::memchr(s, 0, dataSize - off);
            if (zero == nullptr) return fact = key + " string has no zero byte inside its data block", false;
            e.text.assign(reinterpret_cast<const char*>(s), static_cast<const uint8_t*>(zero) - s);
            t.entries.push_back(std::move(e));
            // Entries come out in key order, so the offsets are kept to show the stored order of
            // the strings.
            t.stringOffsets.push_back(off);
        }
    }
    // Both writer layouts end exactly at the last data block, since patch padding lies inside it.
    // Any bytes beyond that make the file unsound.
    if (!tables.empty() && tables.back().end != file.size())
        return fact = "last table ends at " + std::to_string(tables.back().end) + ", not at the block's end " +
                      std::to_string(file.size()), false;
    return true;
}

}  // namespace vq
