#pragma once
// The payload blocks of the catalogue (Blocks.def), kept in the executable's read-only data, each
// in its envelope (s32 length L, then the L bytes), with the check value of each block that the
// build recorded in the store's table. Users hold references, never copies.
#include "Catalogue.h"

namespace vq {

struct PayloadBlock {
    const unsigned char* bytes;  // the file itself, inside the executable's image
    int32_t length;
};

// Looks a block up by its id; cannot fail.
PayloadBlock LookupPayload(PayloadId id);

// Whether the block is still the one the build embedded: its length is the catalogue's and the
// check value of all its bytes (XXH32, Xxh32.h) is the one recorded. Reads the whole block (16 MiB
// in a few milliseconds); false for a block damaged in the executable (a download with a run of
// wrong bytes), whose bytes must then not be written.
[[nodiscard]] bool BlockIntact(PayloadId id);

}  // namespace vq
