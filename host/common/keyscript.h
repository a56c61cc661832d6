#pragma once
// Key scripts: which keys are held during which refreshes, as plain text.
//
//   # a comment; blank lines are ignored
//   clock 12:34:56          the time of day at power-on (at most once)
//   10 START                START held during refresh 10
//   40-47 RIGHT+A           RIGHT and A held during refreshes 40 to 47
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

struct KeyScript {
    std::optional<nds::ClockTime> clock;
    std::vector<KeySpan> spans;
    // The keys held during `refresh`.
    uint32_t keysAt(uint64_t refresh) const;
    // The last refresh any line names, or 0 for none.
    uint64_t lastRefresh() const;
    // Notes `keys` held during `refresh`, which follows every refresh noted so far: the last
    // span grows when it ends just before with the same keys. No keys add nothing.
    void record(uint64_t refresh, uint32_t keys);
};

// Parses a script; on a fault returns nothing and sets `error` to a message naming the line.
std::optional<KeyScript> parseKeyScript(const std::string& text, std::string& error);
std::optional<KeyScript> loadKeyScript(const std::string& path, std::string& error);
// Writes a script back in the same format, one line per span.
std::string formatKeyScript(const KeyScript& script);

// "HH:MM:SS" to a clock time, or nothing when it is malformed or out of range.
std::optional<nds::ClockTime> parseClock(const std::string& text);
std::optional<uint32_t> parseKeyName(const std::string& name);
std::string keyNames(uint32_t keys);  // "RIGHT+A", or "" for none

}  // namespace host
