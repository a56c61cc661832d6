// libFuzzer target: see checks.h.
#include <cstdio>
#include <cstdlib>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Returning -1 keeps an oversized input out of libFuzzer's corpus.
    if (size > 1024) return -1;
    const std::string fault = fuzz::checkShowMessage(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz_message: %s\n", fault.c_str());
        // libFuzzer records the input when the process aborts.
        std::abort();
    }
    return 0;
}
