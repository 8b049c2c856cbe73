/*
 * Checks and builds the few PE32 header fields Pe.h lists. ReadPe follows the DOS header's
 * e_lfanew to the signature, the file header and the optional header, checking each fact in turn
 * and stopping at the first that fails. MakePeShape writes a zero-filled buffer with just those
 * fields set.
 */
#include "tools/payload/Pe.h"

#include <cstdio>

namespace vq {

bool ReadPe(const Bytes& file, PeFacts& f, std::string& fact) {
    Cursor c(file.data(), file.size());
    uint16_t mz = 0;
    uint32_t lfanew = 0, signature = 0;
    if (!c.U16(mz) || mz != kPeDosMagic) return fact = "does not start with \"MZ\"", false;
    if (!c.Seek(kPeLfanewOffset) || !c.U32(lfanew)) return fact = "DOS header is cut short", false;
    if (!c.Seek(lfanew) || !c.U32(signature) || signature != kPeSignature)
        return fact = "no PE signature at offset " + std::to_string(lfanew), false;
    const size_t fileHeaderAt = c.Pos();
    uint16_t optionalSize = 0;
    // The optional header's size lies 16 bytes into the file header, after the machine, section
    // count, time stamp, symbol table pointer and symbol count.
    if (!c.U16(f.machine) || !c.Seek(fileHeaderAt + 16) || !c.U16(optionalSize))
        return fact = "PE file header is cut short", false;
    char buf[64];
    if (f.machine != kPeMachineI386) {
        std::snprintf(buf, sizeof buf, "machine is 0x%X, expected 0x%X (Intel 386)", f.machine, kPeMachineI386);
        return fact = buf, false;
    }
    const size_t optionalAt = fileHeaderAt + kPeFileHeaderSize;
    // Both the declared size and the bytes present must cover the first 96 bytes of the optional
    // header. Those bytes hold every field read below, which is why the later reads go unchecked.
    if (optionalSize < kPeOptionalMinimumSize || !c.Seek(optionalAt) || !c.Has(kPeOptionalMinimumSize))
        return fact = "optional header is cut short", false;
    c.U16(f.magic);
    if (f.magic != kPeOptionalMagicPe32) {
        std::snprintf(buf, sizeof buf, "optional header magic is 0x%X, expected 0x%X (PE32)", f.magic,
                      kPeOptionalMagicPe32);
        return fact = buf, false;
    }
    c.Seek(optionalAt + kPeOptionalSizeOfImage);
    c.U32(f.imageSize);
    c.Seek(optionalAt + kPeOptionalSubsystem);
    c.U16(f.subsystem);
    if (f.subsystem != kPeSubsystemGui)
        return fact = "subsystem is " + std::to_string(f.subsystem) + ", expected " + std::to_string(kPeSubsystemGui) + " (Windows GUI)",
                      false;
    return true;
}

Bytes MakePeShape(uint32_t imageSize, size_t length) {
    // The headers start at 0x80, so the file header is at 0x84 and the optional header at 0x98.
    // length must therefore reach at least 0x98 + 96 for the fields ReadPe checks.
    constexpr uint32_t kLfanew = 0x80;
    Bytes b(length, 0);
    b[0] = 'M';
    b[1] = 'Z';
    SetU32(b, kPeLfanewOffset, kLfanew);
    SetU32(b, kLfanew, kPeSignature);
    const size_t fh = kLfanew + 4;
    SetU16(b, fh, kPeMachineI386);
    SetU16(b, fh + 16, 224);     // optional header size
    SetU16(b, fh + 18, 0x010F);  // characteristics: executable, 32-bit, stripped
    const size_t oh = fh + kPeFileHeaderSize;
    SetU16(b, oh, kPeOptionalMagicPe32);
    SetU32(b, oh + 28, 0x400000);  // image base
    SetU32(b, oh + kPeOptionalSizeOfImage, imageSize);
    SetU16(b, oh + kPeOptionalSubsystem, kPeSubsystemGui);
    return b;
}

}  // namespace vq
