// The program's stack in WebAssembly, which has no way to switch stacks by hand: the runtime's
// fibers unwind one side's calls into a buffer and rewind the other's (the build links with
// Asyncify for this).
#include <emscripten/fiber.h>

#include <cstdint>
#include <vector>

#include "program_stack.h"

namespace nds {
namespace {
// Room for the calls of one side while it is unwound.
constexpr size_t kUnwindBuffer = 64 * 1024;
}  // namespace

struct ProgramStack::State {
    std::vector<uint8_t> memory;
    std::vector<uint8_t> hostUnwind = std::vector<uint8_t>(kUnwindBuffer);
    std::vector<uint8_t> programUnwind = std::vector<uint8_t>(kUnwindBuffer);
    emscripten_fiber_t host{}, program{};
    void (*entry)() = nullptr;
};

namespace {

void programTop(void* arg) {
    auto& s = *static_cast<ProgramStack::State*>(arg);
    s.entry();
    // The stack is never resumed again: back to the host for good.
    emscripten_fiber_swap(&s.program, &s.host);
}

}  // namespace

ProgramStack::ProgramStack(size_t size) : state_(std::make_unique<State>()) {
    state_->memory.resize(size);
}

ProgramStack::~ProgramStack() = default;

void ProgramStack::start(void (*entry)()) {
    State& s = *state_;
    s.entry = entry;
    emscripten_fiber_init(&s.program, programTop, &s, s.memory.data(), s.memory.size(),
                          s.programUnwind.data(), s.programUnwind.size());
}

void ProgramStack::enter() {
    State& s = *state_;
    emscripten_fiber_init_from_current_context(&s.host, s.hostUnwind.data(), s.hostUnwind.size());
    emscripten_fiber_swap(&s.host, &s.program);
}

void ProgramStack::leave() {
    State& s = *state_;
    emscripten_fiber_swap(&s.program, &s.host);
}

}  // namespace nds
