/*
 * Gathers keys and picture notes in memory and rewrites the whole file when a save is due. Time is
 * counted in refreshes noted, not by a clock.
 */
#include "recording.h"

#include "atomic_file.h"
#include "text.h"

namespace host {

Recording::Recording(std::string path, nds::ClockTime clock) : path_(std::move(path)) {
    script_.clock = clock;
}

void Recording::markChanged() {
    // Later changes do not move the mark, so steady key presses cannot put a save off: after
    // changes at 100 and 110 it is due at 115.
    if (changed_) return;
    changed_ = true;
    changedAt_ = refreshes_;
}

void Recording::note(uint64_t refresh, uint32_t keys) {
    if (keys != lastKeys_) markChanged();
    lastKeys_ = keys;
    script_.record(refresh, keys);
    refreshes_ = refresh + 1;
    script_.end = refreshes_;
}

void Recording::notePicture(const std::string& path) {
    const std::string when =
        refreshes_ == 0 ? "before refresh 0" : "after refresh " + std::to_string(refreshes_ - 1);
    notes_ += "# picture " + when + ": " + shown(path) + "\n";
    markChanged();
}

bool Recording::saveIfDue(std::string& error) {
    const bool due = (changed_ && refreshes_ - changedAt_ >= kSaveAfterChange) ||
                     refreshes_ - lastSave_ >= kSaveEvery;
    return !due || save(error);
}

bool Recording::save(std::string& error) {
    // Set even if the write fails, so the next try waits for a new change or kSaveEvery.
    lastSave_ = refreshes_;
    changed_ = false;
    failing_ = !writeFileAtomically(path_, text(), error);
    return !failing_;
}

std::string Recording::text() const { return formatKeyScript(script_) + notes_; }

}  // namespace host
