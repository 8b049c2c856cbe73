#pragma once
// The pictures carried in the executable (the list is Pictures.def), as complete bitmap files in
// read-only data.
#include <cstdint>

namespace vq {

enum class PictureId {
#define VQ_PICTURE(name, width, height) name,
#include "Pictures.def"
#undef VQ_PICTURE
};

struct PictureFile {
    const unsigned char* bytes;
    uint32_t length;
};

PictureFile LookupPicture(PictureId id);

}  // namespace vq
