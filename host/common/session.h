#pragma once
// A session of the game as the host front ends run it: the device powered on at a time of day,
// one refresh at a time with a key mask, from the keyboard or from a key script, with pictures
// of the screens taken along the way.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "device.h"
#include "keyscript.h"
#include "screen.h"

namespace host {

// The refreshes a scripted run plays unless told otherwise: as many as the script's end line
// says, else to its last key line, else 600 (ten seconds).
uint64_t scriptLength(const KeyScript& script);

// The longest run played without being asked for a long one: about 46 hours of play, and
// minutes of work, which a script of a few bytes ("end 100000000") could otherwise ask for.
constexpr uint64_t kLongRun = 10'000'000;
// Why a run of `refreshes` is refused (longer than kLongRun when `longRun` was not asked for),
// or "".
std::string refusedRunLength(uint64_t refreshes, bool longRun);

// The time of day a session starts at: the one asked for, else a script's own (midnight when it
// names none), else `unscripted` (a session played from the keyboard).
nds::ClockTime startClock(const std::optional<nds::ClockTime>& asked, const KeyScript* script,
                          nds::ClockTime unscripted);

// Where a scripted run's picture after refresh N goes: DIR/refresh-N.png.
std::string picturePath(const std::string& dir, uint64_t refresh);

// Writes a picture of the two screens to a path; returns false and sets `error` when it cannot.
// writeScreensPng (the upper screen above the lower) is one.
using PictureWriter = std::function<bool(const std::string& path, const nds::Screen& upper,
                                         const nds::Screen& lower, std::string& error)>;

class Session {
public:
    // Powers the device on at `clock` and boots the program.
    explicit Session(nds::ClockTime clock);
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs one refresh with `keys` held.
    void step(uint32_t keys);
    // Refreshes run since power-on.
    uint64_t refreshes() const { return refreshes_; }
    nds::Device& device() const { return device_; }

    // Plays `script`'s keys until `end` refreshes have run. After each refresh named in `shots`
    // it writes the screens with `write` to picturePath(dir, refresh) and prints that path on
    // stdout, control bytes as \xNN. Returns false and sets `error` when a picture cannot be
    // written. A stop signal caught (see stop_signals.h) ends it early, after the refresh under
    // way (the first one, when it came before that).
    bool playScript(const KeyScript& script, uint64_t end, const std::set<uint64_t>& shots,
                    const std::string& dir, const PictureWriter& write, std::string& error);

protected:
    // Called after each refresh, with its number and the keys it ran with.
    virtual void stepped(uint64_t /*refresh*/, uint32_t /*keys*/) {}

private:
    nds::Device& device_;
    uint64_t refreshes_ = 0;
};

}  // namespace host
