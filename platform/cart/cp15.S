/* ARM9 memory set-up through the system control coprocessor: the protection unit's regions,
   which of them are cached, and where the two tightly coupled memories appear. Called once by
   the start-up code, before any stack exists; uses r0 only. */
#include "address_map.h"
#include "memory_map.h"

/* A region register: base address, size as 2 << n bytes, enable bit. */
#define REGION(base, n) ((base) | ((n) << 1) | 1)

/* The regions, highest number winning where they overlap (none do here). */
#define R_IO     REGION(NDS_IO_BASE, 25) /* 64 MiB: I/O, palettes, VRAM, OAM; never cached */
#define R_RAM    REGION(NDS_MAIN_RAM, 21) /* 4 MiB: main RAM, cached */
#define R_SHARED REGION(NDS_MAIN_RAM_MIRROR, 21) /* its uncached mirror, holding the companion's area */
#define R_BIOS   REGION(NDS_BIOS_BASE, 14) /* 32 KiB: BIOS, exception vectors, read only */
#define R_DTCM   REGION(DTCM_BASE, 13)  /* 16 KiB: stacks and the BIOS interrupt words */
#define R_ITCM   REGION(NDS_ITCM_BASE, 14) /* 32 KiB: instruction TCM (unused, but reachable) */

/* One bit per region: which are cached for data and code, which write back (the others write
   through). Only rodata is ever read by DMA, and nothing else outside the CPU reads main RAM
   except through the uncached mirror. */
#define DATA_CACHED  (1 << 1)
#define CODE_CACHED  ((1 << 1) | (1 << 3))
#define WRITE_BACK   (1 << 1)

/* Access rights, four bits per region: 3 read/write, 6 read only, 0 none. */
#define DATA_ACCESS  (0x3 << 0 | 0x3 << 4 | 0x3 << 8 | 0x6 << 12 | 0x3 << 16 | 0x3 << 20)
#define CODE_ACCESS  (0x0 << 0 | 0x3 << 4 | 0x0 << 8 | 0x6 << 12 | 0x0 << 16 | 0x3 << 20)

/* TCM registers: base address and a size of 512 << n bytes. */
#define DTCM_SETTING (DTCM_BASE | (5 << 1))
#define ITCM_SETTING (NDS_ITCM_BASE | (6 << 1))

/* Control register: protection unit, data cache, (fixed bits 3..6), instruction cache,
   exception vectors at 0xFFFF0000 (the BIOS), data TCM, instruction TCM. */
#define CTRL_PU     (1 << 0)
#define CTRL_DCACHE (1 << 2)
#define CTRL_FIXED  (0xF << 3)
#define CTRL_ICACHE (1 << 12)
#define CTRL_HIGH_VECTORS (1 << 13)
#define CTRL_DTCM   (1 << 16)
#define CTRL_ITCM   (1 << 18)
#define CTRL_ON (CTRL_PU | CTRL_DCACHE | CTRL_FIXED | CTRL_ICACHE | CTRL_HIGH_VECTORS | \
                 CTRL_DTCM | CTRL_ITCM)

    .text
    .arm
    .global cp15Setup
    .type cp15Setup, %function
cp15Setup:
    /* Whatever ran before may have left data in the data cache: write every line back (by way,
       bits 30..31, and line, bits 5..9: 4 ways of 32 lines of 32 bytes) and drop it. */
    mov r0, #0
1:  mcr p15, 0, r0, c7, c14, 2
    add r0, r0, #(1 << 5)
    tst r0, #(1 << 10)
    beq 1b
    bic r0, r0, #(1 << 10)
    adds r0, r0, #(1 << 30)
    bcc 1b

    /* Protection and caches off while the regions change, and the caches emptied. */
    ldr r0, =(CTRL_FIXED | CTRL_HIGH_VECTORS)
    mcr p15, 0, r0, c1, c0, 0
    mov r0, #0
    mcr p15, 0, r0, c7, c5, 0
    mcr p15, 0, r0, c7, c6, 0

    ldr r0, =DTCM_SETTING
    mcr p15, 0, r0, c9, c1, 0
    ldr r0, =ITCM_SETTING
    mcr p15, 0, r0, c9, c1, 1

    ldr r0, =R_IO
    mcr p15, 0, r0, c6, c0, 0
    ldr r0, =R_RAM
    mcr p15, 0, r0, c6, c1, 0
    ldr r0, =R_SHARED
    mcr p15, 0, r0, c6, c2, 0
    ldr r0, =R_BIOS
    mcr p15, 0, r0, c6, c3, 0
    ldr r0, =R_DTCM
    mcr p15, 0, r0, c6, c4, 0
    ldr r0, =R_ITCM
    mcr p15, 0, r0, c6, c5, 0
    mov r0, #0
    mcr p15, 0, r0, c6, c6, 0
    mcr p15, 0, r0, c6, c7, 0

    mov r0, #DATA_CACHED
    mcr p15, 0, r0, c2, c0, 0
    mov r0, #CODE_CACHED
    mcr p15, 0, r0, c2, c0, 1
    mov r0, #WRITE_BACK
    mcr p15, 0, r0, c3, c0, 0
    ldr r0, =DATA_ACCESS
    mcr p15, 0, r0, c5, c0, 2
    ldr r0, =CODE_ACCESS
    mcr p15, 0, r0, c5, c0, 3

    ldr r0, =CTRL_ON
    mcr p15, 0, r0, c1, c0, 0
    bx lr
    .size cp15Setup, . - cp15Setup
    .pool
