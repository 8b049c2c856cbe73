/* The blocks of an install, a font change and an uninstall (and the patch's other fonts, which the uninstall's check
 * compares with), in the reference writer's read-only data, in the installer's envelope (length, bytes). */
        .section .rdata,"dr"

        .macro  block name
        .balign 4
        .globl  _vq_ref_\name
_vq_ref_\name:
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
