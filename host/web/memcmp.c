/* memcmp for the WebAssembly build. The C library's compares a byte at a time, and the model's
 * compositor compares whole background memories with the copy from the last picture on every
 * refresh (hundreds of KiB): eight bytes at a time, that takes a few times less. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

int memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* p = a;
    const unsigned char* q = b;
    for (; n >= 8; n -= 8, p += 8, q += 8) {
        uint64_t x, y;
        memcpy(&x, p, 8);
        memcpy(&y, q, 8);
        if (x != y) break;
    }
    for (; n > 0; --n, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}
