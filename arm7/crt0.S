/* Start-up of the ARM7 companion, loaded and started at 0x037F8000 (shared WRAM, followed by
   the ARM7's own WRAM). It takes no interrupts and calls no BIOS function, so one stack in
   system mode is all it needs. */
#include "address_map.h"

#define MODE_SYS 0x1F
#define NO_IRQ 0x80
#define NO_FIQ 0x40
/* Below the words the ARM7 BIOS keeps at the top of its WRAM (0x0380FFC0 and up). */
#define STACK_TOP 0x0380FF00

    .section .crt0, "ax"
    .arm
    .global _start
    .type _start, %function
_start:
    msr cpsr_c, #(MODE_SYS | NO_IRQ | NO_FIQ)
    ldr sp, =STACK_TOP
    ldr r0, =NDS_IME
    mov r1, #0
    str r1, [r0]

    ldr r0, =__bss_start
    ldr r2, =__bss_end
1:  cmp r0, r2
    strlo r1, [r0], #4
    blo 1b

    bl main
2:  b 2b
    .size _start, . - _start
    .pool
