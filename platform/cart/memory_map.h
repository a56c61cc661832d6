/* Where the cartridge runtime puts things on the ARM9 side. Plain #defines, so that the start-up
   assembler and the C++ runtime read the same numbers. */
#pragma once

/* The data TCM: 16 KiB of fast memory that holds the stacks and, in its last two words, what
   the BIOS interrupt code looks up. */
#define DTCM_BASE 0x0B000000
#define DTCM_BIOS_IRQ_FLAGS (DTCM_BASE + 0x3FF8)   /* interrupts serviced, for IntrWait */
#define DTCM_BIOS_IRQ_HANDLER (DTCM_BASE + 0x3FFC) /* the routine the BIOS calls on IRQ */

/* Stacks, top down from just below the BIOS words: supervisor mode (BIOS calls), interrupt
   mode (the BIOS interrupt code and our dispatcher), then system mode (the program) with all
   that is left. */
#define STACK_SVC_TOP (DTCM_BASE + 0x3FC0)
#define STACK_SVC_SIZE 0x100
#define STACK_IRQ_TOP (STACK_SVC_TOP - STACK_SVC_SIZE)
#define STACK_IRQ_SIZE 0x400
#define STACK_SYS_TOP (STACK_IRQ_TOP - STACK_IRQ_SIZE)
