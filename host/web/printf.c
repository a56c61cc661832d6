/* printf for the WebAssembly build. The platform's console defines iprintf (nds.h), which in
 * this C library is also a name of printf itself: the library's printf cannot be linked beside
 * it, so this one writes to stdout as it would. The build keeps the compiler from turning printf
 * calls into iprintf ones (-fno-builtin-printf), which would print on the device's screen. */
#include <stdarg.h>
#include <stdio.h>

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vfprintf(stdout, format, args);
    va_end(args);
    return n;
}
