// Switching between the host's stack and the program's: the registers a called function must
// keep (System V x86-64) are pushed, the stack pointer saved and the other one loaded.
//
//   void pwo_context_switch(void** save, void* load);
//
// A new stack is prepared as if it had been switched away from: six zero registers, then the
// address of its entry function to return to.
    .text
    .globl pwo_context_switch
    .type pwo_context_switch, @function
pwo_context_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size pwo_context_switch, . - pwo_context_switch

    .section .note.GNU-stack,"",%progbits
