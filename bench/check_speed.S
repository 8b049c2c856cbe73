/* The block check_speed reads: FontsTxdDefault, in the installer's envelope (s32 length, bytes), in
 * read-only data. */
        .section .rdata,"dr"
        .balign 4
        .globl  _vq_speed_block
_vq_speed_block:
        .long   .Lend - .Lstart
.Lstart:
        .incbin "FontsTxdDefault.bin"
.Lend:
