#include "write_watch.h"

#include <cstring>

#include "page_guard.h"

namespace nds {
namespace {

WriteWatch* active;

bool onStore(uintptr_t address) { return active && active->noteStore(address); }

}  // namespace

WriteWatch::WriteWatch() {
    for (int& c : copyOf_) c = -1;
    // Allocated once: the fault handler takes copies from it and allocates nothing.
    copies_ = new uint8_t[size_t{kCopies} * kPageSize];
    for (int i = 0; i < kCopies; ++i) free_[freeCount_++] = i;
    active = this;
    guarded_ = guard::install(onStore);
}

WriteWatch::~WriteWatch() {
    for (int w = 0; w < kWatchers; ++w) unwatchAll(w);
    guard::uninstall();
    active = nullptr;
    delete[] copies_;
}

void WriteWatch::setProtection(int first, int end, bool readOnly) {
    guard::setReadOnly(addressOf(first), uint32_t(end - first) * kPageSize, readOnly);
    for (int p = first; p < end; ++p) armed_[p] = readOnly;
}

int WriteWatch::takeCopy(int page) {
    if (freeCount_ == 0) return -1;
    const int copy = free_[--freeCount_];
    std::memcpy(copies_ + size_t(copy) * kPageSize, bytesOf(page), kPageSize);
    return copy;
}

void WriteWatch::giveBack(int& copy) {
    if (copy < 0) return;
    free_[freeCount_++] = copy;
    copy = -1;
}

bool WriteWatch::sameAsCopy(int page, int copy) const {
    return copy >= 0 &&
           std::memcmp(copies_ + size_t(copy) * kPageSize, bytesOf(page), kPageSize) == 0;
}

void WriteWatch::addHot(int watcher, int page, int copy) {
    if (hotCount_[watcher] == kHot) {
        giveBack(copy);
        hotOverflow_[watcher] = true;
        return;
    }
    hot_[watcher][hotCount_[watcher]++] = {page, copy};
    hotFor_[page] |= uint8_t(1u << watcher);
}

void WriteWatch::watch(int watcher, uint32_t address, uint32_t size, bool compare) {
    if (size == 0 || address < kBase || address + size > kEnd) return;
    const uint8_t bit = uint8_t(1u << watcher);
    const int first = int((address - kBase) / kPageSize);
    const int end = int((address + size - 1 - kBase) / kPageSize) + 1;
    ranges_[watcher].push_back({first, end});
    if (compare || !guarded_) {
        for (int p = first; p < end; ++p) {
            if (hotFor_[p] & bit) continue;
            watchers_[p] |= bit;
            addHot(watcher, p, takeCopy(p));
        }
        return;
    }
    // One system call for each run of pages not yet protected.
    for (int p = first; p < end;) {
        watchers_[p] |= bit;
        if (armed_[p] || (hotFor_[p] & bit)) {
            ++p;
            continue;
        }
        int q = p + 1;
        while (q < end && !armed_[q] && !(hotFor_[q] & bit)) watchers_[q++] |= bit;
        setProtection(p, q, true);
        p = q;
    }
}

void WriteWatch::unwatchAll(int watcher) {
    const uint8_t bit = uint8_t(1u << watcher);
    for (int i = 0; i < hotCount_[watcher]; ++i) {
        Hot& h = hot_[watcher][i];
        giveBack(h.copy);
        hotFor_[h.page] &= uint8_t(~bit);
    }
    hotCount_[watcher] = 0;
    hotOverflow_[watcher] = false;
    for (const Range& r : ranges_[watcher]) {
        // One system call for each run of pages that no one watches any more.
        int runStart = -1;
        for (int p = r.first; p <= r.end; ++p) {
            bool freed = false;
            if (p < r.end && (watchers_[p] & bit)) {
                watchers_[p] &= uint8_t(~bit);
                if (watchers_[p] == 0) {
                    giveBack(copyOf_[p]);
                    freed = armed_[p];
                }
            }
            if (freed && runStart < 0) runStart = p;
            if (!freed && runStart >= 0) {
                setProtection(runStart, p, false);
                runStart = -1;
            }
        }
    }
    ranges_[watcher].clear();
    notes_[watcher].count = 0;
    notes_[watcher].overflow = false;
}

void WriteWatch::viewsRebuilt() {
    for (int p = int((kVram - kBase) / kPageSize); p < kPages; ++p) {
        watchers_[p] = 0;
        armed_[p] = false;
        giveBack(copyOf_[p]);
    }
}

bool WriteWatch::noteStore(uintptr_t address) {
    if (address < kBase || address >= kEnd) return false;
    const int page = int((address - kBase) / kPageSize);
    if (!armed_[page]) return false;
    const uint8_t readers = watchers_[page];
    const bool alone = readers == 1 || readers == 2;
    for (int w = 0; w < kWatchers; ++w) {
        if (!(readers & (1u << w))) continue;
        Notes& n = notes_[w];
        if (n.count == kNoted) {
            n.overflow = true;
            continue;
        }
        n.pages[n.count++] = page;
        if (!alone) continue;
        again_[page] = notedIn_[page] == period_[w];
        notedIn_[page] = period_[w] + 1;
        // What the page held since it was protected: a store of the same bytes is no change.
        if (copyOf_[page] < 0) copyOf_[page] = takeCopy(page);
    }
    setProtection(page, page + 1, false);
    return true;
}

bool WriteWatch::review(int watcher) {
    const uint8_t bit = uint8_t(1u << watcher);
    Notes& n = notes_[watcher];
    bool differs = n.overflow || hotOverflow_[watcher];
    // A written page of this watcher's: compared with its copy, then protected again, or kept
    // writable and compared from now on when it was written in the period before too.
    auto settle = [&](int page) {
        if (!(watchers_[page] & bit) || (hotFor_[page] & bit)) return;
        const bool alone = watchers_[page] == bit;
        differs |= !alone || !sameAsCopy(page, copyOf_[page]);
        if (alone && again_[page] && copyOf_[page] >= 0) {
            const int copy = copyOf_[page];
            copyOf_[page] = -1;
            addHot(watcher, page, copy);
            return;
        }
        if (!armed_[page]) setProtection(page, page + 1, true);
        if (alone) giveBack(copyOf_[page]);
    };
    if (n.overflow) {
        // Not every written page is listed: all of this watcher's pages are looked at.
        for (const Range& r : ranges_[watcher])
            for (int p = r.first; p < r.end; ++p) settle(p);
    } else {
        for (int i = 0; i < n.count; ++i) settle(n.pages[i]);
    }
    n.count = 0;
    n.overflow = false;
    ++period_[watcher];
    for (int i = 0; i < hotCount_[watcher]; ++i) {
        Hot& h = hot_[watcher][i];
        if (sameAsCopy(h.page, h.copy)) continue;
        differs = true;
        if (h.copy >= 0)
            std::memcpy(copies_ + size_t(h.copy) * kPageSize, bytesOf(h.page), kPageSize);
    }
    return differs;
}

}  // namespace nds
