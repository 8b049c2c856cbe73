/*
 * Pictures.def is expanded twice, so the data table follows PictureId's order and the enum value
 * indexes it. Each picture begins with a u32 length, followed by its bitmap bytes.
 */
#include "Pictures.h"

#include "LittleEndian.h"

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
    return {p + 4, GetU32(p)};
}

}  // namespace vq
