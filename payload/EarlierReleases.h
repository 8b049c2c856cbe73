#pragma once
// The patch's own files of earlier releases: every line of every earlier release's published list
// (its patch-files.txt, committed into assets/earlier/ before the next release is built), each a
// target, a length and a SHA-256. The build checks the lists and compiles them in (earliergen);
// nothing is read from outside the executable at run time. With no list the table is empty.
#include <cstddef>
#include <cstdint>

#include "Sha256.h"

namespace vq {

struct EarlierFile {
    const wchar_t* target;  // as in the catalogue, e.g. L"\\text\\american.gxt"
    int32_t length;         // in bytes, at least 1
    Sha256Digest sha256;
};

// A view of the table, for range-for.
struct EarlierFileList {
    const EarlierFile* first;
    size_t count;
    const EarlierFile* begin() const { return first; }
    const EarlierFile* end() const { return first + count; }
    bool empty() const { return count == 0; }
};

// Every earlier release's files, each (target, length, digest) once however many releases list
// it, sorted by target, then length, then digest; empty when the build had no list.
EarlierFileList EarlierFiles();

}  // namespace vq
