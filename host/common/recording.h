#pragma once
// A session's keys kept on disk as a key script while the session goes on. Each save writes the
// whole recording so far, ending with the refresh it was made after, and puts it in place with
// one rename: the file is at every moment either what was there before or a complete recording
// that replays the session up to some moment, never a part of one.
#include <cstdint>
#include <string>

#include "device.h"
#include "keyscript.h"

namespace host {

class Recording {
public:
    // Refreshes after a change of keys until it is saved (a quarter of a second), and the longest
    // a recording waits between saves while the session goes on (three seconds).
    static constexpr uint64_t kSaveAfterChange = 15;
    static constexpr uint64_t kSaveEvery = 180;

    // A recording for `path` of a session powered on at `clock`. Nothing is written yet.
    Recording(std::string path, nds::ClockTime clock);

    // Notes the keys held during `refresh`, the one after those noted so far.
    void note(uint64_t refresh, uint32_t keys);
    // Notes that a picture of the screens was written to `path` after the refreshes noted.
    void notePicture(const std::string& path);
    // Saves when a change of keys or a picture has waited kSaveAfterChange refreshes, or when
    // kSaveEvery refreshes have passed since the last save (made or tried). Returns false and
    // sets `error` when a save was due and failed; the file is then as it was.
    bool saveIfDue(std::string& error);
    // Saves now. Returns false and sets `error` when it cannot.
    bool save(std::string& error);
    // Whether the last save made or tried failed.
    bool failing() const { return failing_; }

    // The text a save writes now: the key script, ending with its end line, and the pictures.
    std::string text() const;
    const std::string& path() const { return path_; }

private:
    void markChanged();

    std::string path_;
    KeyScript script_;
    std::string notes_;
    uint64_t refreshes_ = 0;  // noted so far
    uint32_t lastKeys_ = 0;
    uint64_t lastSave_ = 0;   // the refreshes noted at the last save, made or tried
    uint64_t changedAt_ = 0;  // the refreshes noted at the first change since then
    bool changed_ = true;     // a session that has not been saved yet is due too
    bool failing_ = false;
};

}  // namespace host
