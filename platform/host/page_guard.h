#pragma once
// How the write watch learns of stores, per target. Natively a page is made read-only and the
// first store to it faults; the handler passes the address on (page_guard_native.cpp).
// WebAssembly has no page protection: there the guard is absent and the watch compares what it
// watches instead (page_guard_web.cpp).
#include <cstdint>

namespace nds::guard {

// Installs `onStore` for stores that fault on read-only pages; it returns true when it has let
// the store through. False when the target has no page protection.
bool install(bool (*onStore)(uintptr_t address));
void uninstall();
// Makes [address, address + size) read-only or writable again; both are whole pages.
void setReadOnly(uint32_t address, uint32_t size, bool readOnly);

}  // namespace nds::guard
