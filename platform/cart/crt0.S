/* Start-up of the ARM9 program. The loader has put the whole binary at 0x02000000 (the link
   address, so .data needs no copy) and jumps here with the processor in an unknown state. */
#include "address_map.h"
#include "memory_map.h"

#define MODE_IRQ 0x12
#define MODE_SVC 0x13
#define MODE_SYS 0x1F
#define NO_IRQ 0x80
#define NO_FIQ 0x40

    .section .crt0, "ax"
    .arm
    .global _start
    .type _start, %function
_start:
    msr cpsr_c, #(MODE_SVC | NO_IRQ | NO_FIQ)
    /* No interrupt may be taken until the game installs its dispatcher. */
    ldr r0, =NDS_IME
    mov r1, #0
    str r1, [r0]

    /* Memory regions, caches and the TCMs first: the stacks live in the data TCM. */
    bl cp15Setup

    msr cpsr_c, #(MODE_IRQ | NO_IRQ | NO_FIQ)
    ldr sp, =STACK_IRQ_TOP
    msr cpsr_c, #(MODE_SVC | NO_IRQ | NO_FIQ)
    ldr sp, =STACK_SVC_TOP
    msr cpsr_c, #(MODE_SYS | NO_IRQ | NO_FIQ)
    ldr sp, =STACK_SYS_TOP

    /* The TCM holds garbage at power-on: no serviced interrupts, no handler yet. */
    mov r1, #0
    ldr r0, =DTCM_BIOS_IRQ_FLAGS
    str r1, [r0]
    ldr r0, =DTCM_BIOS_IRQ_HANDLER
    str r1, [r0]

    /* Zero-initialised data; the linker script keeps both ends word aligned. */
    ldr r0, =__bss_start
    ldr r2, =__bss_end
1:  cmp r0, r2
    strlo r1, [r0], #4
    blo 1b

    /* The game seeds its generator from the clock the companion publishes, so wait for one
       publication. The heartbeat is cleared first: whatever the area held at power-on is not
       the companion's. */
    ldr r0, =NDS_IPC_HEARTBEAT
    str r1, [r0]
2:  ldr r1, [r0]
    cmp r1, #0
    beq 2b

    bl __libc_init_array

    ldr r0, =NDS_POWCNT1
    ldr r1, =NDS_POWCNT1_AT_MAIN
    strh r1, [r0]

    /* The program runs in system mode with interrupts unmasked (IME stays 0 until irqInit). */
    msr cpsr_c, #(MODE_SYS | NO_FIQ)
    bl gameMain

    /* gameMain never returns; should it, the processor sleeps between interrupts for ever. */
3:  mov r0, #0
    mcr p15, 0, r0, c7, c0, 4
    b 3b
    .size _start, . - _start
    .pool
