/* The payload blocks in the executable's read-only data, each in its envelope:
 *   .long 1         marker
 *   .long L         length of the file, worked out by the assembler
 *   L bytes         the block file, included whole
 * The block files are found through the assembler's include path (-I <blocks dir>). */
        .section .rdata,"dr"

        .macro  block name
        .balign 4
        .globl  _vq_block_\name
_vq_block_\name:
        .long   1
        .long   .Lend_\name - .Lstart_\name
.Lstart_\name:
        .incbin "\name\().bin"
.Lend_\name:
        .endm

        block LoaderExe
        block PatchAmericanGxt
        block PatchSpanishGxt
        block FontsTxdDefault
        block FontsTxdCompatibleSd
        block FontsTxdLangmanYayuan
        block FontsTxdHuawenHupo
        block FontsTxdFangzhengZongyi
        block StockAmericanGxt
        block StockFontsTxd
