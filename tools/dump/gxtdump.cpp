// Lists a GXT file: its tables (name, offset, sizes), then each entry's hash, string offset and
// string, bytes from 0x80 up shown as \xNN.
//   gxtdump FILE [TABLE]     only TABLE's entries when given; "-" lists the tables alone
#include "tools/payload/Gxt.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace vq;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gxtdump FILE [TABLE|-]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<GxtReadTable> tables;
    std::string fact;
    if (!ReadGxt(file, tables, fact)) {
        std::fprintf(stderr, "gxtdump: %s: %s\n", argv[1], fact.c_str());
        return 1;
    }
    const std::string only = argc > 2 ? argv[2] : "";
    size_t entries = 0, high = 0;
    for (const auto& t : tables) {
        entries += t.entries.size();
        for (const auto& e : t.entries) high += e.hash >= 0x80000000u;
        std::printf("table %-8s offset %8u entries %4zu data %7u\n", t.name.c_str(), t.offset, t.entries.size(), t.dataSize);
    }
    std::printf("%zu tables, %zu entries, %zu hashes from 0x80000000 up\n", tables.size(), entries, high);
    if (only == "-") return 0;
    for (const auto& t : tables) {
        if (!only.empty() && t.name != only) continue;
        std::printf("\n[%s]\n", t.name.c_str());
        for (size_t i = 0; i < t.entries.size(); ++i)
            std::printf("%08X %7u %s\n", t.entries[i].hash, t.stringOffsets[i], Printable(t.entries[i].text).c_str());
    }
    return 0;
}
