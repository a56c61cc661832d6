#pragma once
// One session of the game from power-on, whichever way it is shown: each refresh runs with a
// key mask, which is noted for the recording; descriptions go to the transcript.
#include <cstdint>
#include <optional>
#include <string>

#include "device.h"
#include "keyscript.h"
#include "transcript.h"

namespace desktop {

class Play {
public:
    // Powers the device on at `clock`. With `recordPath`, the session's keys are written there
    // by finish(); with `transcript`, descriptions are printed on stdout as they appear.
    Play(nds::ClockTime clock, std::string recordPath, bool transcript);
    // Runs one refresh with `keys` held.
    void step(uint32_t keys);
    // Refreshes run since power-on.
    uint64_t refreshes() const { return refreshes_; }
    nds::Device& device() { return device_; }
    // Notes in the recording that a picture of the screens was taken now.
    void notePicture(const std::string& path);
    // Writes the recording, if one is kept. Returns false and sets `error` when it cannot.
    bool finish(std::string& error);

private:
    nds::Device& device_;
    uint64_t refreshes_ = 0;
    std::string recordPath_;
    host::KeyScript recorded_;
    std::string notes_;
    std::optional<Transcript> transcript_;
};

}  // namespace desktop
