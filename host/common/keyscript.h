#pragma once
// Key scripts: which keys are held during which refreshes, as plain text.
//
//   # a comment; blank lines are ignored
//   clock 12:34:56          the time of day at power-on (at most once)
//   10 START                START held during refresh 10
//   40-47 RIGHT+A           RIGHT and A held during refreshes 40 to 47
//   end 600                 the session ran 600 refreshes, 0 to 599 (at most once, last)
//
// Refreshes count from 0 at power-on. Key names: A B SELECT START RIGHT LEFT UP DOWN R L X Y.
// Lines may overlap; the keys of all lines that cover a refresh are held together.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device.h"

namespace host {

// The most refreshes a run or a script may name: about 19 days of play.
constexpr uint64_t kMaxRefreshes = 100'000'000;

struct KeySpan {
    uint64_t first, last;  // refreshes, inclusive
    uint32_t keys;
};

class KeyScript {
public:
    std::optional<nds::ClockTime> clock;
    std::optional<uint64_t> end;  // the refreshes the session ran, when the script says

    const std::vector<KeySpan>& spans() const { return spans_; }
    // Adds a line.
    void add(const KeySpan& span);
    // Notes `keys` held during `refresh`, which follows every refresh noted so far: the last
    // span grows when it ends just before with the same keys. No keys add nothing.
    void record(uint64_t refresh, uint32_t keys);

    // The keys held during `refresh`. Asked refresh after refresh, as a replay does, each answer
    // takes constant time (it is read from the changes of keys, worked out once). It keeps its
    // place between calls, so a script is not to be asked from two threads at once.
    uint32_t keysAt(uint64_t refresh) const;
    // The last refresh any line names, or 0 for none.
    uint64_t lastRefresh() const;

private:
    struct Change {
        uint64_t from;  // these keys are held from this refresh to the next change
        uint32_t keys;
    };
    // How keysAt answers: from the lines themselves when each starts after the one before it
    // ends, as in a recording, so nothing more is kept; else from the changes of keys.
    enum class Lookup { Unknown, Lines, Changes };
    void prepareLookup() const;
    void workOutChanges() const;

    std::vector<KeySpan> spans_;
    mutable Lookup lookup_ = Lookup::Unknown;
    mutable std::vector<Change> changes_;  // starts with {0, keys at 0}
    mutable size_t current_ = 0;           // the line or change the last answer came from
};

// The first line of a script formatKeyScript writes, a recording's first line.
constexpr const char* kRecordingHeader = "# plinthwaveorchid key script";
// The most a recording may hold: a key line of at most 64 bytes for each refresh of the longest
// run, and 4 MiB of other lines (the pictures' notes).
constexpr uint64_t kMaxRecordingBytes = kMaxRefreshes * 64 + (4u << 20);

// Parses a script; on a fault returns nothing and sets `error` to a message naming the line.
std::optional<KeyScript> parseKeyScript(const std::string& text, std::string& error);
// Reads a script from a file. One that starts with kRecordingHeader, as a recording does, is
// read as a stream, up to kMaxRecordingBytes, its key lines each starting after the one before
// ends, as the program writes them, each line within 4 MiB; any other is read whole, up to
// 4 MiB (kMaxInputBytes).
std::optional<KeyScript> loadKeyScript(const std::string& path, std::string& error);
// Writes a script back in the same format, one line per span.
std::string formatKeyScript(const KeyScript& script);

// "HH:MM:SS" to a clock time, or nothing when it is malformed or out of range.
std::optional<nds::ClockTime> parseClock(const std::string& text);
std::optional<uint32_t> parseKeyName(const std::string& name);
std::string keyNames(uint32_t keys);  // "RIGHT+A", or "" for none

}  // namespace host
