/*
 * Detects writes by comparing pages with saved copies, drawn from one pool that both watchers
 * share. watch takes the copies, review compares and refreshes them, and unwatchAll returns them
 * to the pool. A page that gets no copy or no slot makes review report a change.
 */
#include "write_watch.h"

#include <cstring>

namespace nds {

WriteWatch::WriteWatch() : copies_(size_t{kCopies} * kPageSize) {
    for (int i = 0; i < kCopies; ++i) free_[freeCount_++] = i;
}

int WriteWatch::takeCopy(int page) {
    if (freeCount_ == 0) return -1;
    const int index = free_[--freeCount_];
    std::memcpy(copy(index), bytesOf(page), kPageSize);
    return index;
}

void WriteWatch::giveBack(int& index) {
    if (index < 0) return;
    free_[freeCount_++] = index;
    index = -1;
}

void WriteWatch::watch(int watcher, uint32_t address, uint32_t size) {
    if (size == 0 || address < kBase || address + size > kEnd) return;
    const uint8_t bit = uint8_t(1u << watcher);
    const int first = int((address - kBase) / kPageSize);
    // Rounds up from the last byte: from kBase, 4096 bytes give end 1 and 4097 give 2.
    const int end = int((address + size - 1 - kBase) / kPageSize) + 1;
    for (int p = first; p < end; ++p) {
        if (watchedBy_[p] & bit) continue;
        if (watchedCount_[watcher] == kWatched) {
            // Stays set until unwatchAll, so each review until then returns true.
            overflow_[watcher] = true;
            continue;
        }
        watched_[watcher][watchedCount_[watcher]++] = {p, takeCopy(p)};
        watchedBy_[p] |= bit;
    }
}

void WriteWatch::unwatchAll(int watcher) {
    const uint8_t bit = uint8_t(1u << watcher);
    for (int i = 0; i < watchedCount_[watcher]; ++i) {
        Watched& w = watched_[watcher][i];
        giveBack(w.copy);
        watchedBy_[w.page] &= uint8_t(~bit);
    }
    watchedCount_[watcher] = 0;
    overflow_[watcher] = false;
}

bool WriteWatch::review(int watcher) {
    bool differs = overflow_[watcher];
    for (int i = 0; i < watchedCount_[watcher]; ++i) {
        Watched& w = watched_[watcher][i];
        if (w.copy >= 0 && std::memcmp(copy(w.copy), bytesOf(w.page), kPageSize) == 0) continue;
        // No early exit: later pages need their copies refreshed too, or the next review would
        // report the same stores again.
        differs = true;
        if (w.copy >= 0) std::memcpy(copy(w.copy), bytesOf(w.page), kPageSize);
    }
    return differs;
}

}  // namespace nds
