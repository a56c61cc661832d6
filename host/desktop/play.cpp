#include "play.h"

#include <cstdio>

namespace desktop {

Play::Play(nds::ClockTime clock, std::string recordPath, bool transcript,
           std::optional<host::FileClaim> claim)
    : Session(clock), claim_(std::move(claim)) {
    if (!recordPath.empty()) recording_.emplace(std::move(recordPath), clock);
    if (transcript) transcript_.emplace();
}

void Play::stepped(uint64_t refresh, uint32_t keys) {
    if (recording_) recording_->note(refresh, keys);
    if (!transcript_) return;
    if (const auto line = transcript_->next()) {
        std::printf("%s\n", line->c_str());
        // Stdout into a pipe is block-buffered, which would hold lines back.
        std::fflush(stdout);
    }
}

void Play::notePicture(const std::string& path) {
    if (recording_) recording_->notePicture(path);
}

bool Play::keepRecording(std::string& error) { return !recording_ || recording_->saveIfDue(error); }

bool Play::finish(std::string& error) {
    // A key script's end line counts at least one refresh: a session ended before its first one
    // (a quit or a signal as the window opened) runs that one with no keys, so that its recording
    // ends with its end line too.
    if (recording_ && refreshes() == 0) step(0);
    const bool saved = !recording_ || recording_->save(error);
    claim_.reset();
    return saved;
}

}  // namespace desktop
