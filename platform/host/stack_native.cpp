// The program's stack natively: pwo_context_switch (context_switch.S) saves the registers a
// called function must keep and swaps stack pointers.
#include <cstdint>
#include <vector>

#include "program_stack.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" void pwo_context_switch(void** save, void* load);

namespace nds {

struct ProgramStack::State {
    std::vector<uint8_t> memory;
    void (*entry)() = nullptr;
    // Each side's stack pointer while the other side runs.
    void* hostSp = nullptr;
    void* programSp = nullptr;
    const void* hostBottom = nullptr;  // for the sanitizer's stack switches
    size_t hostSize = 0;
};

namespace {

ProgramStack::State* entering;

// Under AddressSanitizer every switch between the host's stack and the program's is announced,
// so that it keeps track of which stack is in use.
#if defined(__SANITIZE_ADDRESS__)
struct FiberSwitch {
    void* fakeStack = nullptr;
    FiberSwitch(const void* bottom, size_t size) {
        __sanitizer_start_switch_fiber(&fakeStack, bottom, size);
    }
    ~FiberSwitch() { __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr); }
};
#else
struct FiberSwitch {
    FiberSwitch(const void*, size_t) {}
};
#endif

void programTop() {
    ProgramStack::State& s = *entering;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_finish_switch_fiber(nullptr, &s.hostBottom, &s.hostSize);
#endif
    s.entry();
    // The stack is never entered again: back to the host for good.
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_start_switch_fiber(nullptr, s.hostBottom, s.hostSize);
#endif
    pwo_context_switch(&s.programSp, s.hostSp);
}

}  // namespace

ProgramStack::ProgramStack(size_t size) : state_(std::make_unique<State>()) {
    state_->memory.resize(size);
}

ProgramStack::~ProgramStack() = default;

void ProgramStack::start(void (*entry)()) {
    State& s = *state_;
    s.entry = entry;
#if defined(__SANITIZE_ADDRESS__)
    // Frames a program left on this stack are gone.
    __asan_unpoison_memory_region(s.memory.data(), s.memory.size());
#endif
    // The new stack as pwo_context_switch leaves one: six registers, then the address to return
    // to, with the entry function finding the stack aligned as after a call.
    auto top = (reinterpret_cast<uintptr_t>(s.memory.data()) + s.memory.size()) & ~uintptr_t{15};
    auto* frame = reinterpret_cast<uintptr_t*>(top) - 8;
    for (int i = 0; i < 6; ++i) frame[i] = 0;
    frame[6] = reinterpret_cast<uintptr_t>(&programTop);
    frame[7] = 0;
    s.programSp = frame;
}

void ProgramStack::enter() {
    State& s = *state_;
    entering = &s;
    FiberSwitch toProgram(s.memory.data(), s.memory.size());
    pwo_context_switch(&s.hostSp, s.programSp);
}

void ProgramStack::leave() {
    State& s = *state_;
    FiberSwitch toHost(s.hostBottom, s.hostSize);
    pwo_context_switch(&s.programSp, s.hostSp);
}

}  // namespace nds
