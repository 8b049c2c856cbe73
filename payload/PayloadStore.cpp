#include "PayloadStore.h"

// The envelopes themselves are laid out by blocks.S, which includes each block file whole.
extern "C" {
extern const unsigned char vq_block_LoaderExe[];
extern const unsigned char vq_block_PatchAmericanGxt[];
extern const unsigned char vq_block_PatchSpanishGxt[];
extern const unsigned char vq_block_FontsTxdDefault[];
extern const unsigned char vq_block_FontsTxdCompatibleSd[];
extern const unsigned char vq_block_FontsTxdLangmanYayuan[];
extern const unsigned char vq_block_FontsTxdHuawenHupo[];
extern const unsigned char vq_block_FontsTxdFangzhengZongyi[];
extern const unsigned char vq_block_StockAmericanGxt[];
extern const unsigned char vq_block_StockFontsTxd[];
}

namespace vq {
namespace {

// Envelope layout:
//   +0  u32 marker (1, never read)
//   +4  s32 length L
//   +8  L bytes
constexpr int kEnvelopeLengthOffset = 4;
constexpr int kEnvelopeBytesOffset = 8;

const unsigned char* const kEnvelopes[kPayloadCount] = {
    vq_block_LoaderExe,          vq_block_PatchAmericanGxt,     vq_block_PatchSpanishGxt,
    vq_block_FontsTxdDefault,    vq_block_FontsTxdCompatibleSd, vq_block_FontsTxdLangmanYayuan,
    vq_block_FontsTxdHuawenHupo, vq_block_FontsTxdFangzhengZongyi, vq_block_StockAmericanGxt,
    vq_block_StockFontsTxd,
};

int32_t ReadS32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

PayloadBlock LookupPayload(PayloadId id) {
    const unsigned char* envelope = kEnvelopes[static_cast<int>(id)];
    return {envelope + kEnvelopeBytesOffset, ReadS32(envelope + kEnvelopeLengthOffset)};
}

}  // namespace vq
