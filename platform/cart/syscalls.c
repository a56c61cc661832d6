/* What the C library asks of the system. The program allocates nothing, reads no files and
   writes its text to the console itself, so each of these does nothing or fails. */
#include <errno.h>
#include <stddef.h>

/* No heap: an allocation fails cleanly. */
void* _sbrk(ptrdiff_t increment) {
    (void)increment;
    errno = ENOMEM;
    return (void*)-1;
}

/* Standard streams lead nowhere; writes are taken as done. */
int _write(int file, const char* data, int length) {
    (void)file;
    (void)data;
    return length;
}

/* The start-up code runs the constructor table itself; there is no .init section code. */
void _init(void) {}
void _fini(void) {}
