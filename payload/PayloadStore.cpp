#include "PayloadStore.h"

#include "LittleEndian.h"
#include "Xxh32.h"

// The envelopes themselves are laid out by blocks.S, which includes each block file whole.
extern "C" {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) extern const unsigned char vq_block_##name[];
#include "Blocks.def"
#undef VQ_BLOCK
}

namespace vq {
namespace {

// Envelope layout:
//   +0  s32 length L
//   +4  L bytes
constexpr int kEnvelopeLengthOffset = 0;
constexpr int kEnvelopeBytesOffset = 4;

const unsigned char* const kEnvelopes[kPayloadCount] = {
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) vq_block_##name,
#include "Blocks.def"
#undef VQ_BLOCK
};

// The check value of each block, which payloadgen worked out from the block files it wrote and
// this build embeds (BlockChecks.inc, beside them).
struct CheckValue {
    PayloadId id;
    uint32_t xxh32;
};
constexpr CheckValue kCheckValues[] = {
#define VQ_BLOCK_CHECK(name, xxh32) {PayloadId::name, xxh32},
#include "BlockChecks.inc"
#undef VQ_BLOCK_CHECK
};
static_assert(sizeof kCheckValues / sizeof kCheckValues[0] == kPayloadCount, "a check value for each block");
constexpr bool InCatalogueOrder() {
    for (int i = 0; i < kPayloadCount; ++i)
        if (kCheckValues[i].id != static_cast<PayloadId>(i)) return false;
    return true;
}
static_assert(InCatalogueOrder(), "the check values in the catalogue's order");

}  // namespace

PayloadBlock LookupPayload(PayloadId id) {
    const unsigned char* envelope = kEnvelopes[static_cast<int>(id)];
    return {envelope + kEnvelopeBytesOffset, GetS32(envelope + kEnvelopeLengthOffset)};
}

bool BlockIntact(PayloadId id) {
    const PayloadBlock block = LookupPayload(id);
    // The length first: a damaged length must not lead the hash outside the block.
    if (block.length != CatalogueOf(id).length) return false;
    return Xxh32(block.bytes, static_cast<size_t>(block.length)) == kCheckValues[static_cast<int>(id)].xxh32;
}

}  // namespace vq
