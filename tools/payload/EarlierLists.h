#pragma once
// The lists of the patch's own files of earlier releases, as `make release` writes one for each
// release (patch-files.txt) and a maintainer commits it into assets/earlier/ under a name ending in
// .txt: one file a line,
//   <SHA-256: 64 lowercase hexadecimal digits> <length: bytes, decimal> <target, as in Blocks.def>
// the three fields separated by single spaces, e.g.
//   9e70a871...9f855db6 691768 \text\american.gxt
// Blank lines (empty, or spaces and tabs alone) are skipped, and so are a CR before each LF (a
// list saved on Windows) and a UTF-8 byte-order mark before the first line. Every other line must
// be such a line: a digest of 64 lowercase hex digits, a length from 1 to 2^31 - 1 without leading
// zeros, and one of the patch's own targets (a block of role Installed or Variant in Blocks.def);
// a list must hold at least one line. earliergen makes the installer's table of them
// (payload/EarlierReleases.h).
#include "payload/Sha256.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace vq {

struct EarlierLine {
    std::string target;  // e.g. \text\american.gxt
    int32_t length = 0;
    Sha256Digest sha256{};

    bool operator<(const EarlierLine& o) const {
        return std::tie(target, length, sha256) < std::tie(o.target, o.length, o.sha256);
    }
    bool operator==(const EarlierLine& o) const {
        return std::tie(target, length, sha256) == std::tie(o.target, o.length, o.sha256);
    }
};

// The digest as a list writes it: 64 lowercase hexadecimal digits.
std::string Sha256Hex(const Sha256Digest& digest);

// Adds the lines of one list (`text`, named `name` in messages) to `lines`. On the first line that
// is not sound, returns false with `error` naming the list, the line's number and what is wrong,
// "<name>:<number>: <fact>", and adds nothing.
bool ReadEarlierList(const std::string& name, const std::string& text, std::vector<EarlierLine>& lines,
                     std::string& error);

// The installer's table of the lines (EarlierFiles.inc, which payload/EarlierReleases.cpp
// includes): one VQ_EARLIER_FILE(target, length, digest bytes) a line, sorted, each line once.
std::string EarlierTable(std::vector<EarlierLine> lines);

}  // namespace vq
