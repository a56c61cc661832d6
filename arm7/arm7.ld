/* The ARM7 companion in work RAM: loaded and run at 0x037F8000. */
OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY {
    /* The loader accepts ARM7 code up to 0x03807E00. */
    wram : ORIGIN = 0x037F8000, LENGTH = 0xFE00
}

SECTIONS {
    .text : {
        KEEP(*(.crt0))          /* the entry point is the first byte of the binary */
        *(.text .text.* .glue_7 .glue_7t .v4_bx)
    } > wram
    .rodata : ALIGN(4) { *(.rodata .rodata.*) } > wram
    .ARM.exidx : { *(.ARM.exidx*) } > wram
    .data : ALIGN(4) { *(.data .data.*) . = ALIGN(4); } > wram
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > wram
}
