/* The ARM9 program in main RAM. The loader copies the binary (everything up to the end of
   .data) to 0x02000000 and starts it there, so load and run addresses are the same. */
OUTPUT_FORMAT("elf32-littlearm")
OUTPUT_ARCH(arm)
ENTRY(_start)

MEMORY {
    /* The loader accepts ARM9 code up to 0x023BFE00. */
    main_ram : ORIGIN = 0x02000000, LENGTH = 0x3BFE00
}

SECTIONS {
    .text : {
        KEEP(*(.crt0))          /* the entry point is the first byte of the binary */
        *(.text .text.* .gnu.linkonce.t.*)
        *(.glue_7 .glue_7t .vfp11_veneer .v4_bx)
        KEEP(*(.init))
        KEEP(*(.fini))
    } > main_ram

    .rodata : ALIGN(4) {
        *(.rodata .rodata.* .gnu.linkonce.r.*)
    } > main_ram

    .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > main_ram
    .ARM.exidx : {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > main_ram

    .preinit_array : ALIGN(4) {
        PROVIDE_HIDDEN(__preinit_array_start = .);
        KEEP(*(.preinit_array))
        PROVIDE_HIDDEN(__preinit_array_end = .);
    } > main_ram
    .init_array : ALIGN(4) {
        PROVIDE_HIDDEN(__init_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        PROVIDE_HIDDEN(__init_array_end = .);
    } > main_ram
    .fini_array : ALIGN(4) {
        PROVIDE_HIDDEN(__fini_array_start = .);
        KEEP(*(SORT_BY_INIT_PRIORITY(.fini_array.*)))
        KEEP(*(.fini_array))
        PROVIDE_HIDDEN(__fini_array_end = .);
    } > main_ram

    .data : ALIGN(4) {
        *(.data .data.* .gnu.linkonce.d.*)
        . = ALIGN(4);
    } > main_ram

    /* Not part of the binary: the start-up code clears it. */
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.* .gnu.linkonce.b.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    } > main_ram
    end = .;
}
