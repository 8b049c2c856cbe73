/* Layout of gta_cn.exe: four sections of fixed size, file and section alignment 4096, so that
   the file is exactly as large as its image (0x47000 bytes):
     headers 0x01000 | .text 0x04000 | .rdata 0x02000 | .data 0x01000 | .rsrc 0x3F000
   The import tables live in .rdata; every other input section is discarded. Each output
   section is padded with zeros to its size, its last byte written explicitly so that ld gives
   every section file contents; ld stops with an error when content outgrows one. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);

  .text __image_base__ + __section_alignment__ :
  {
    *(.text) *(SORT(.text$*)) *(.text.*)
    ASSERT(. < 0x4000, "gta_cn: code does not fit in .text (16384 bytes)");
    . = 0x4000 - 1;
    BYTE (0);
  } =0

  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata) *(SORT(.rdata$*)) *(.rodata) *(.rodata.*)
    . = ALIGN(4);
    /* ld fills the import and import-address-table directories from these symbols when the
       tables are not in a section called .idata; it takes their values as image-relative. */
    ".idata$2" = ABSOLUTE(.) - __image_base__;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes end the import directory. */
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
    ASSERT(. < 0x2000, "gta_cn: constants and imports do not fit in .rdata (8192 bytes)");
    . = 0x2000 - 1;
    BYTE (0);
  }

  .data BLOCK(__section_alignment__) :
  {
    *(.data) *(SORT(.data$*)) *(.data.*)
    *(.bss) *(.bss.*) *(COMMON)
    ASSERT(. < 0x1000, "gta_cn: data does not fit in .data (4096 bytes)");
    . = 0x1000 - 1;
    BYTE (0);
  }

  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
    ASSERT(. < 0x3F000, "gta_cn: resources do not fit in .rsrc (258048 bytes)");
    . = 0x3F000 - 1;
    BYTE (0);
  }

  /DISCARD/ :
  {
    *(*)
  }
}
