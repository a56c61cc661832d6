// The device's memory areas in WebAssembly: the program's own memory starts above them (the
// build links it at 0x08000000), so they are simply there. A bank that is mapped lives at its
// address; one that is not lives in a buffer of its own, and a change of mapping copies the
// banks that move.
#include <cstring>
#include <vector>

#include "banks.h"
#include "regs.h"

namespace nds {

struct Banks::State {
    std::vector<uint8_t> stored[kCount];
    uint32_t placed[kCount] = {};  // 0 while a bank lives in its buffer
};

Banks::Banks() : state_(std::make_unique<State>()) {
    for (auto& s : state_->stored) s.resize(regs::kVramBankSize);
}

Banks::~Banks() = default;

uint8_t* Banks::bank(int index) const {
    const uint32_t addr = state_->placed[index];
    return addr ? reinterpret_cast<uint8_t*>(uintptr_t{addr}) : state_->stored[index].data();
}

void Banks::place(const uint32_t addresses[kCount]) {
    State& s = *state_;
    // Banks mapped at the same address overlap; the last one shows there, as where the native
    // build maps pages, and the others keep their contents in their buffers.
    uint32_t shown[kCount];
    for (int i = 0; i < kCount; ++i) {
        shown[i] = addresses[i];
        for (int j = i + 1; j < kCount; ++j)
            if (addresses[j] == addresses[i]) shown[i] = 0;
    }
    // Every bank that moves goes back to its buffer first: until then its address holds its
    // contents, as each address holds one bank's at a time.
    for (int i = 0; i < kCount; ++i) {
        if (s.placed[i] == shown[i] || s.placed[i] == 0) continue;
        std::memcpy(s.stored[i].data(), bank(i), regs::kVramBankSize);
        s.placed[i] = 0;
    }
    for (int i = 0; i < kCount; ++i) {
        if (s.placed[i] == shown[i]) continue;
        std::memcpy(reinterpret_cast<void*>(uintptr_t{shown[i]}), s.stored[i].data(),
                    regs::kVramBankSize);
        s.placed[i] = shown[i];
    }
}

}  // namespace nds
