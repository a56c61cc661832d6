#include "play.h"

#include <cstdio>
#include <fstream>

#include "text.h"

namespace desktop {

Play::Play(nds::ClockTime clock, std::string recordPath, bool transcript)
    : Session(clock), recordPath_(std::move(recordPath)) {
    recorded_.clock = clock;
    if (transcript) transcript_.emplace();
}

void Play::stepped(uint64_t refresh, uint32_t keys) {
    recorded_.record(refresh, keys);
    if (!transcript_) return;
    if (const auto line = transcript_->next()) {
        std::printf("%s\n", line->c_str());
        std::fflush(stdout);
    }
}

void Play::notePicture(const std::string& path) {
    const std::string when =
        refreshes() == 0 ? "before refresh 0" : "after refresh " + std::to_string(refreshes() - 1);
    notes_ += "# picture " + when + ": " + host::shown(path) + "\n";
}

bool Play::finish(std::string& error) {
    if (recordPath_.empty()) return true;
    std::ofstream out(recordPath_, std::ios::binary | std::ios::trunc);
    if (refreshes() > 0) recorded_.end = refreshes();
    out << host::formatKeyScript(recorded_) << notes_;
    out.close();
    if (!out) {
        error = "cannot write the recording '" + host::shown(recordPath_) + "'";
        return false;
    }
    return true;
}

}  // namespace desktop
