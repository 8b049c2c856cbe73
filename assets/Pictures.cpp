#include "Pictures.h"

extern "C" {
#define VQ_PICTURE(name, width, height) extern const unsigned char vq_picture_##name[];
#include "Pictures.def"
#undef VQ_PICTURE
}

namespace vq {

PictureFile LookupPicture(PictureId id) {
    static const unsigned char* const kPictures[] = {
#define VQ_PICTURE(name, width, height) vq_picture_##name,
#include "Pictures.def"
#undef VQ_PICTURE
    };
    const unsigned char* p = kPictures[static_cast<int>(id)];
    uint32_t length = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return {p + 4, length};
}

}  // namespace vq
