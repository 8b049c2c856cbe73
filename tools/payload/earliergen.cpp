// Makes the installer's table of the patch's own files of earlier releases from their lists
// (assets/earlier/*.txt, each the patch-files.txt of a published release; the format is in
// EarlierLists.h):
//
//   earliergen --out FILE [LIST...]
//
// FILE gets one VQ_EARLIER_FILE line for each line of the lists, sorted, each once; with no list
// it holds none (an empty table). A list that cannot be read or has a line that is not sound fails
// the run with a message naming the list and the line; FILE is then removed, and the exit status
// is 1.
#include "tools/OutputFile.h"
#include "tools/payload/EarlierLists.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: earliergen --out FILE [LIST...]\n");
        return 2;
    }
    const std::string out = argv[2];
    std::vector<vq::EarlierLine> lines;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string text, error;
        if (!in) error = std::string(argv[i]) + ": cannot be opened";
        else text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) error = std::string(argv[i]) + ": cannot be read";
        if (error.empty() && vq::ReadEarlierList(argv[i], text, lines, error)) continue;
        std::fprintf(stderr, "earliergen: %s\n", error.c_str());
        std::error_code ec;
        std::filesystem::remove(out, ec);
        return 1;
    }
    const std::string table = vq::EarlierTable(lines);
    const std::string error = vq::WriteOutputFile(out, table.data(), table.size());
    if (error.empty()) return 0;
    std::fprintf(stderr, "earliergen: %s\n", error.c_str());
    return 1;
}
