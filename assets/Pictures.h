#pragma once
// The five pictures carried in the executable, as complete bitmap files in read-only data.
#include <cstdint>

namespace vq {

enum class PictureId { MainBackdrop, LicenceBackdrop, FontBackdrop, AboutBackdrop, FontPreviewPicture };

struct PictureFile {
    const unsigned char* bytes;
    uint32_t length;
};

PictureFile LookupPicture(PictureId id);

}  // namespace vq
