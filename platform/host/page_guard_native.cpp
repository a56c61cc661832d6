#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "page_guard.h"

namespace nds::guard {
namespace {

bool (*handler)(uintptr_t);
struct sigaction previous;

void onFault(int signal, siginfo_t* info, void* /*context*/) {
    if (signal == SIGSEGV && info->si_code == SEGV_ACCERR && handler &&
        handler(reinterpret_cast<uintptr_t>(info->si_addr)))
        return;
    // Not a store to a watched page: as if this handler had never been installed, so that the
    // faulting access, made again on return, meets what handled faults before.
    sigaction(SIGSEGV, &previous, nullptr);
}

}  // namespace

bool install(bool (*onStore)(uintptr_t)) {
    handler = onStore;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGSEGV, &action, &previous) != 0) {
        std::fprintf(stderr, "device: cannot watch display memory: %s\n", std::strerror(errno));
        std::abort();
    }
    return true;
}

void uninstall() {
    sigaction(SIGSEGV, &previous, nullptr);
    handler = nullptr;
}

void setReadOnly(uint32_t address, uint32_t size, bool readOnly) {
    if (mprotect(reinterpret_cast<void*>(uintptr_t{address}), size,
                 readOnly ? PROT_READ : PROT_READ | PROT_WRITE) != 0) {
        std::fprintf(stderr, "device: cannot protect display memory: %s\n", std::strerror(errno));
        std::abort();
    }
}

}  // namespace nds::guard
