#pragma once
// The payload blocks of the catalogue (Blocks.def), kept in the executable's read-only data, each
// in its envelope (s32 length L, then the L bytes). Users hold references, never copies.
#include "Catalogue.h"

namespace vq {

struct PayloadBlock {
    const unsigned char* bytes;  // the file itself, inside the executable's image
    int32_t length;
};

// Looks a block up by its id; cannot fail.
PayloadBlock LookupPayload(PayloadId id);

}  // namespace vq
