#pragma once
// Where the device's memory areas live in this process, and how a VRAM bank reaches the address
// its VRAMCNT register gives it. This differs per target: natively a bank's pages are mapped at
// that address (banks_native.cpp); WebAssembly cannot show one buffer at two addresses, so a
// bank's contents are copied there and back when the mapping changes (banks_web.cpp).
#include <cstdint>
#include <memory>

namespace nds {

class Banks {
public:
    static constexpr int kCount = 4;

    // Makes the companion's area, the palettes and the VRAM window exist at their addresses,
    // with every bank mapped nowhere.
    Banks();
    ~Banks();
    Banks(const Banks&) = delete;
    Banks& operator=(const Banks&) = delete;

    // Bank `index`'s bytes, wherever they are now.
    uint8_t* bank(int index) const;
    // Puts each bank at `addresses[i]`, or nowhere the processor reaches for 0, keeping its
    // contents.
    void place(const uint32_t addresses[kCount]);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace nds
