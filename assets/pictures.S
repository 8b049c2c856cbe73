/* The pictures (the list is Pictures.def), complete bitmap files, in the executable's read-only data.
 * Each is preceded by its length (u32) so that the reader knows where it ends. */
        .section .rdata,"dr"

        .macro  picture name
        .balign 4
        .globl  _vq_picture_\name
_vq_picture_\name:
        .long   .Lend_\name - .Lstart_\name
.Lstart_\name:
        .incbin "\name\().bmp"
.Lend_\name:
        .endm

/* One picture for each line of the list. */
#define VQ_PICTURE(name, width, height) picture name
#include "Pictures.def"
