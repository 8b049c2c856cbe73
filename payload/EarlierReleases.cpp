#include "EarlierReleases.h"

namespace vq {
namespace {

// The table, from the lists of assets/earlier/ (EarlierFiles.inc, which earliergen makes in the
// build folder: one VQ_EARLIER_FILE(target, length, the 32 bytes of the digest) a line), and a
// last row that is no file, so that the array is never empty.
constexpr EarlierFile kEarlierFiles[] = {
#define VQ_EARLIER_FILE(target, length, ...) {target, length, {{__VA_ARGS__}}},
#include "EarlierFiles.inc"
#undef VQ_EARLIER_FILE
    {nullptr, 0, {}},
};

}  // namespace

EarlierFileList EarlierFiles() { return {kEarlierFiles, sizeof kEarlierFiles / sizeof kEarlierFiles[0] - 1}; }

}  // namespace vq
