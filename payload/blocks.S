/* The payload blocks in the executable's read-only data, each in its envelope:
 *   .long L         length of the file, worked out by the assembler
 *   L bytes         the block file, included whole
 * The block files are found through the assembler's include path (-I <blocks dir>); the list of
 * blocks is the catalogue, payload/Blocks.def. Their check values are not here but in the store's
 * table (PayloadStore.cpp), so that each block is byte for byte its file. */
        .section .rdata,"dr"

        .macro  block name
        .balign 4
        .globl  _vq_block_\name
_vq_block_\name:
        .long   .Lend_\name - .Lstart_\name
.Lstart_\name:
        .incbin "\name\().bin"
.Lend_\name:
        .endm

/* One block for each line of the catalogue. */
#define VQ_BLOCK(name, target, role, length, format, texWidth, texHeight) block name
#include "Blocks.def"
