/* The reference writer's blocks in its read-only data, one for each line of the catalogue,
 * payload/Blocks.def (the install's, the fonts and the game's own files, which the uninstall
 * writes back and its check compares with). The envelope is the reference writer's own, read by
 * LengthOf and BytesOf in ref_writer.cpp:
 *   .long 1         marker
 *   .long L         length of the file, worked out by the assembler
 *   L bytes         the block file, included whole
 * The block files are found through the assembler's include path (-I <blocks dir>). */
        .section .rdata,"dr"

        .macro  block name
        .balign 4
        .globl  _vq_ref_\name
_vq_ref_\name:
        .long   1
        .long   .Lend_\name - .Lstart_\name
.Lstart_\name:
        .incbin "\name\().bin"
.Lend_\name:
        .endm

#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) block name
#include "Blocks.def"
