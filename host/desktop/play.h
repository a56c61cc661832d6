#pragma once
// One session of the game from power-on, whichever way it is shown: each refresh's key mask is
// noted for the recording; descriptions go to the transcript.
#include <cstdint>
#include <optional>
#include <string>

#include "file_claim.h"
#include "recording.h"
#include "session.h"
#include "transcript.h"

namespace desktop {

class Play : public host::Session {
public:
    // Powers the device on at `clock`. With `recordPath`, the session's keys are recorded there
    // as it goes (see keepRecording) and by finish(); with `transcript`, descriptions are
    // printed on stdout as they appear. `claim`, the recording's claim on its file, is held
    // until finish().
    Play(nds::ClockTime clock, std::string recordPath, bool transcript,
         std::optional<host::FileClaim> claim = std::nullopt);
    // Notes in the recording that a picture of the screens was taken now.
    void notePicture(const std::string& path);
    // Saves the recording, if one is kept, when a save is due. Returns false and sets `error`
    // when a due save failed (the file on disk is then the last one saved).
    bool keepRecording(std::string& error);
    // Whether the last save of the recording made or tried failed.
    bool recordingFails() const { return recording_ && recording_->failing(); }
    // Writes the recording, if one is kept, for the last time, ending with its end line (after
    // one refresh with no keys, when none was run), and gives up its claim. Returns false and
    // sets `error` when it cannot.
    bool finish(std::string& error);

private:
    void stepped(uint64_t refresh, uint32_t keys) override;

    std::optional<host::Recording> recording_;
    std::optional<host::FileClaim> claim_;
    std::optional<host::Transcript> transcript_;
};

}  // namespace desktop
