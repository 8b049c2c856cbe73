#pragma once
// The bitmap files the executable carries, decoded in place: no copy of the pixels is made.
#include <windows.h>

#include "Pictures.h"

namespace vq {

// A bitmap file of the executable, parsed: its header and where its pixels lie.
struct DecodedPicture {
    BITMAPINFO info{};
    const void* bits = nullptr;
};

// Accepts a complete, uncompressed, 24-bit bottom-up bitmap file; false for anything else.
[[nodiscard]] bool DecodePicture(PictureFile file, DecodedPicture& out);

}  // namespace vq
