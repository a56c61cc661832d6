#include "stop_signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace host {
namespace {

volatile std::sig_atomic_t caught = 0;

void note(int signal) { caught = signal; }

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = note;
    action.sa_flags = SA_RESTART;  // reads and writes under way go on; the loop asks after them
    sigemptyset(&action.sa_mask);
    sigset_t caughtOnes;
    sigemptyset(&caughtOnes);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        // One the process was started to ignore (by nohup, or as a shell's background job) stays
        // ignored.
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&caughtOnes, signal);
    }
    // One the process was started with blocked would never be heard; one already sent comes now.
    sigprocmask(SIG_UNBLOCK, &caughtOnes, nullptr);
}

int stopSignal() { return caught; }

void endIfStopped() {
    const int signal = caught;
    if (!signal) return;
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);  // only if the signal is blocked
}

}  // namespace host
