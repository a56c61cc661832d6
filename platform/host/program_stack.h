#pragma once
// The program's own stack and the switch between it and the host's. How the switch is made
// differs per target (stack_native.cpp: a few lines of assembly; stack_web.cpp: the
// WebAssembly runtime's fibers); the device model sees only this.
#include <cstddef>
#include <memory>

namespace nds {

class ProgramStack {
public:
    explicit ProgramStack(size_t size);
    ~ProgramStack();
    ProgramStack(const ProgramStack&) = delete;
    ProgramStack& operator=(const ProgramStack&) = delete;

    // The next enter() starts `entry` at the top of the stack; whatever ran on it before is
    // forgotten. When `entry` returns, the host goes on and the stack is not entered again
    // until the next start().
    void start(void (*entry)());
    // From the host: runs the program until it leaves (or its entry function returns).
    void enter();
    // From the program: back to the host, until the next enter().
    void leave();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace nds
