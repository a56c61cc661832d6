/*
 * Every call is a no-op; install's false tells callers so.
 */
#include "page_guard.h"

namespace nds::guard {

bool install(bool (*)(uintptr_t)) { return false; }
void uninstall() {}
void setReadOnly(uint32_t, uint32_t, bool) {}

}  // namespace nds::guard
