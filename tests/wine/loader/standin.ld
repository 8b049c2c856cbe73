/* The stand-in game: image base 0x400000 with one writable, zero-filled section .patch that
   spans 0x401000..0x8A0000, the range of the game image that the loader patches. The stand-in's
   own code and data lie above it, where no patch reaches them. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);

  .patch __image_base__ + 0x1000 :
  {
    KEEP (*(.bss.patch))
    ASSERT(. == 0x49F000, "standin: .patch must span 0x401000..0x8A0000");
  }

  .text BLOCK(__section_alignment__) :
  {
    *(.text) *(SORT(.text$*)) *(.text.*)
  }

  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata) *(SORT(.rdata$*)) *(.rodata) *(.rodata.*)
    . = ALIGN(4);
    ".idata$2" = ABSOLUTE(.) - __image_base__;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    ".idata$4" = ABSOLUTE(.) - __image_base__;
    KEEP (SORT(*)(.idata$4))
    ".idata$5" = ABSOLUTE(.) - __image_base__;
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    ".idata$6" = ABSOLUTE(.) - __image_base__;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*)(.idata$7))
  }

  .data BLOCK(__section_alignment__) :
  {
    *(.data) *(SORT(.data$*)) *(.data.*)
    *(.bss) *(.bss.*) *(COMMON)
  }

  /DISCARD/ :
  {
    *(*)
  }
}
