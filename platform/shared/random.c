/* rand and srand: a 64-bit linear congruential generator, the same on every build, so that a
   seed gives the same rounds on the host and on the cartridge. Results are bits 32..62 of the
   state, from 0 to 2147483647. */
#include <stdint.h>

static uint64_t state;

void srand(unsigned seed) { state = seed; }

int rand(void) {
    state = state * 0x5851F42D4C957F2DULL + 1;
    return (int)((state >> 32) & 0x7FFFFFFF);
}
