#include "Pictures.h"

extern "C" {
extern const unsigned char vq_picture_MainBackdrop[];
extern const unsigned char vq_picture_LicenceBackdrop[];
extern const unsigned char vq_picture_FontBackdrop[];
extern const unsigned char vq_picture_AboutBackdrop[];
extern const unsigned char vq_picture_FontPreviewPicture[];
}

namespace vq {

PictureFile LookupPicture(PictureId id) {
    static const unsigned char* const kPictures[] = {
        vq_picture_MainBackdrop, vq_picture_LicenceBackdrop, vq_picture_FontBackdrop,
        vq_picture_AboutBackdrop, vq_picture_FontPreviewPicture,
    };
    const unsigned char* p = kPictures[static_cast<int>(id)];
    uint32_t length = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return {p + 4, length};
}

}  // namespace vq
