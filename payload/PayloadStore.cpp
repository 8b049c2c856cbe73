#include "PayloadStore.h"

#include "LittleEndian.h"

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

}  // namespace

PayloadBlock LookupPayload(PayloadId id) {
    const unsigned char* envelope = kEnvelopes[static_cast<int>(id)];
    return {envelope + kEnvelopeBytesOffset, GetS32(envelope + kEnvelopeLengthOffset)};
}

}  // namespace vq
