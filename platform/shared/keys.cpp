// Key sampling with repeat. Buttons A..L come from KEYINPUT (0 = pressed); X and Y from the
// area the ARM7 companion publishes (also 0 = pressed).
#include "nds.h"

namespace {
u32 current, previous;
u32 repeatSet;
int repeatCount;
u8 delay, rate;
}  // namespace

void scanKeys() {
    previous = current;
    const u32 pad = ~static_cast<u32>(REG_KEYINPUT) & regs::KEYINPUT_BUTTONS;
    const u32 xy = ~static_cast<u32>(getIPC()->buttons) & 0x3;
    current = pad | (xy << 10);
    if (current != previous) {
        repeatCount = delay;
        repeatSet = current & ~previous;
    }
    // The repeat fires when the counter comes down to 0. Loaded with 0 (a delay or rate of 0),
    // it passes below and stays there, firing no more until the keys change.
    if (repeatCount >= 0 && --repeatCount == 0) {
        repeatCount = rate;
        repeatSet = current;
    }
}

u32 keysHeld() { return current; }
u32 keysDown() { return current & ~previous; }

u32 keysDownRepeat() {
    const u32 keys = repeatSet;
    repeatSet = 0;
    return keys;
}

void keysSetRepeat(u8 setDelay, u8 setRepeat) {
    delay = setDelay;
    rate = setRepeat;
    repeatCount = delay;
    repeatSet = 0;
}
