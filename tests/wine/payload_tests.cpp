// The payload store under Wine: every block the build embedded is intact; a block with bytes
// changed (a run of zeros, one byte) anywhere in it, or whose envelope gives another length, is
// not, and is intact again once its bytes are put back. The changes are made in this program's
// own read-only data, as a damaged download would hold them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "PayloadStore.h"

namespace vq {
namespace {

// Bytes of the executable's read-only data changed for as long as the object lives: the pages
// made writable, the bytes changed; afterwards put back as they were, the pages read-only again.
class ChangedBytes {
public:
    ChangedBytes(const unsigned char* at, size_t size) : at_(const_cast<unsigned char*>(at)), saved_(at, at + size) {
        writable_ = VirtualProtect(at_, size, PAGE_READWRITE, &protection_) != 0;
    }
    ~ChangedBytes() {
        if (!writable_) return;
        std::memcpy(at_, saved_.data(), saved_.size());
        DWORD ignored;
        VirtualProtect(at_, saved_.size(), protection_, &ignored);
    }
    bool Writable() const { return writable_; }
    unsigned char* Bytes() { return at_; }
    bool Changed() const { return std::memcmp(at_, saved_.data(), saved_.size()) != 0; }

private:
    unsigned char* at_;
    std::vector<unsigned char> saved_;
    DWORD protection_ = 0;
    bool writable_ = false;
};

TEST(BlockIntact, EveryBlockTheBuildEmbedded) {
    for (const CatalogueEntry& e : kCatalogue) EXPECT_TRUE(BlockIntact(e.id)) << e.name;
}

enum class Change { Zeros, FlipBits };
struct Damage {
    PayloadId id;
    double where;  // 0 at the block's first byte, 1 with the change ending at its last
    size_t size;
    Change change;
};
constexpr size_t kMiB = 1 << 20;
const Damage kDamages[] = {
    {PayloadId::FontsTxdDefault, 0.5, kMiB, Change::Zeros},
    {PayloadId::FontsTxdDefault, 0.0, 1, Change::FlipBits},
    {PayloadId::FontsTxdDefault, 1.0, 1, Change::FlipBits},
    {PayloadId::FontsTxdHuawenHupo, 0.7, 4096, Change::Zeros},
    {PayloadId::LoaderExe, 0.5, 1, Change::FlipBits},
    {PayloadId::PatchAmericanGxt, 1.0, 1, Change::FlipBits},
    {PayloadId::PatchSpanishGxt, 0.3, 16, Change::Zeros},
    {PayloadId::StockFontsTxd, 0.5, 1, Change::FlipBits},
};

TEST(BlockIntact, NotWithBytesChangedAnywhere) {
    for (const Damage& d : kDamages) {
        const CatalogueEntry& e = CatalogueOf(d.id);
        const PayloadBlock block = LookupPayload(d.id);
        const size_t at = static_cast<size_t>((block.length - d.size) * d.where);
        {
            ChangedBytes changed(block.bytes + at, d.size);
            ASSERT_TRUE(changed.Writable()) << e.name << ": VirtualProtect failed, error " << GetLastError();
            if (d.change == Change::Zeros) std::memset(changed.Bytes(), 0, d.size);
            else for (size_t i = 0; i < d.size; ++i) changed.Bytes()[i] ^= 0xFF;
            ASSERT_TRUE(changed.Changed()) << e.name << " at " << at << ": the bytes were zeros already";
            EXPECT_FALSE(BlockIntact(d.id)) << e.name << ", " << d.size << " bytes at " << at;
        }
        EXPECT_TRUE(BlockIntact(d.id)) << e.name << ", put back";
    }
}

TEST(BlockIntact, NotWithAnotherLengthInItsEnvelope) {
    const PayloadBlock block = LookupPayload(PayloadId::PatchSpanishGxt);
    const unsigned char* length = block.bytes - sizeof(int32_t);  // the envelope's s32 length
    for (int32_t other : {0, block.length - 1, block.length + 1, 0x7FFFFFFF}) {
        {
            ChangedBytes changed(length, sizeof other);
            ASSERT_TRUE(changed.Writable());
            for (size_t i = 0; i < sizeof other; ++i) changed.Bytes()[i] = static_cast<unsigned char>(other >> (8 * i));
            ASSERT_EQ(LookupPayload(PayloadId::PatchSpanishGxt).length, other);
            EXPECT_FALSE(BlockIntact(PayloadId::PatchSpanishGxt)) << "length " << other;
        }
        EXPECT_TRUE(BlockIntact(PayloadId::PatchSpanishGxt));
    }
}

}  // namespace
}  // namespace vq
