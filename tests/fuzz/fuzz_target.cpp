// libFuzzer target for one of the checks in checks.h, chosen when it is built: FUZZ_CHECK names
// the check and FUZZ_NAME the target.
#include <cstdio>
#include <cstdlib>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024) return -1;
    const std::string fault = fuzz::FUZZ_CHECK(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", FUZZ_NAME, fault.c_str());
        std::abort();
    }
    return 0;
}
