/*
 * Turns the window's settings into lines of text and back, and decides when the file may be
 * written. load() parses the file and keeps two facts for save(): what the file gave, and whether
 * a regular file was only partly understood. save() skips settings the file already gave, and
 * moves a partly understood file aside before it writes. So load() has to come first, then
 * opened(), then save().
 */
#include "settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "atomic_file.h"
#include "config_folder.h"
#include "input_file.h"
#include "pictures_folder.h"
#include "text.h"

namespace desktop {
namespace {

constexpr int kMaxGap = 256;       // as --gap allows
constexpr int kMaxSide = 8192;     // as the window may be at most
constexpr int kMaxOffset = 32767;  // a window system's coordinates

// `count` whole numbers from `least` to `most`, separated by blanks, and nothing else.
std::optional<std::vector<int>> numbers(const std::string& text, size_t count, int least,
                                        int most) {
    // A word too many or too few fails the count below: with a count of 2, "1024 384" gives {1024,
    // 384}, while "1024" alone gives nothing.
    std::istringstream in(text);
    std::vector<int> out;
    for (std::string word; in >> word;) {
        const bool negative = word[0] == '-';
        const auto n = host::parseWhole(word.substr(negative ? 1 : 0), uint64_t(kMaxOffset));
        if (!n) return std::nullopt;
        const int v = negative ? -int(*n) : int(*n);
        if (v < least || v > most) return std::nullopt;
        out.push_back(v);
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

}  // namespace

Settings parseSettings(const std::string& text, std::vector<std::string>& faults) {
    Settings s;
    std::set<std::string> named;
    // The callback returns what is wrong with a line, or an empty string when the line is
    // accepted.
    faults = host::parseAllLines(text, [&](const std::string& line) -> std::string {
        const auto eq = line.find('=');
        if (eq == std::string::npos) return "wants NAME = VALUE, got '" + host::shown(line) + "'";
        const std::string name = host::trim(line.substr(0, eq));
        const std::string value = host::trim(line.substr(eq + 1));
        // The name is noted before its value is judged, so a faulty first line still uses it up:
        // "gap = 999" and then "gap = 4" are two faults, and gap stays unset.
        if (!named.insert(name).second) return "a second line for " + host::shown(name);
        const std::string bad = host::quoted(value) + " is not a " + host::shown(name);
        if (name == "layout") {
            s.layout = parseLayout(value);
            return s.layout ? "" : bad;
        }
        if (name == "fullscreen") {
            s.fullscreen = value == "yes";
            return value == "yes" || value == "no" ? "" : bad;
        }
        if (name == "gap") {
            const auto n = numbers(value, 1, 0, kMaxGap);
            if (n) s.gap = (*n)[0];
            return n ? "" : bad;
        }
        if (name == "size") {
            const auto n = numbers(value, 2, 1, kMaxSide);
            if (n) s.size = Size{(*n)[0], (*n)[1]};
            return n ? "" : bad;
        }
        if (name == "position") {
            const auto n = numbers(value, 2, -kMaxOffset, kMaxOffset);
            if (n) s.position = Point{(*n)[0], (*n)[1]};
            return n ? "" : bad;
        }
        return "unknown setting '" + host::shown(name) + "'";
    });
    return s;
}

// An unset field gets no line, so that parseSettings() reads it back as unset.
std::string formatSettings(const Settings& s) {
    std::string out = "# The window as it was last left; plinthwaveorchid writes this file.\n";
    if (s.layout) out += std::string("layout = ") + layoutName(*s.layout) + "\n";
    if (s.gap) out += "gap = " + std::to_string(*s.gap) + "\n";
    if (s.size)
        out += "size = " + std::to_string(s.size->w) + " " + std::to_string(s.size->h) + "\n";
    if (s.position)
        out += "position = " + std::to_string(s.position->x) + " " + std::to_string(s.position->y) +
               "\n";
    out += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
    return out;
}

Settings SettingsFile::load() {
    if (path_.empty()) return {};
    const host::InputFile file = host::readInputFile(path_, host::Pipes::Refused);
    if (file.missing) return {};
    struct stat st {};
    // Presumed partial until the parse below finds no fault, so a file that cannot be read counts
    // too. lstat does not follow a symlink, which therefore never counts as partial.
    partial_ = lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!file.error.empty()) {
        std::fprintf(stderr, "plinthwaveorchid: the settings file %s; using the default settings\n",
                     file.error.c_str());
        return {};
    }
    std::vector<std::string> faults;
    const Settings settings = parseSettings(file.text, faults);
    reportSkippedLines("the settings file " + host::quoted(path_), faults);
    partial_ = partial_ && !faults.empty();
    // Kept even when lines were skipped: saving these same settings again leaves the file
    // untouched.
    onDisk_ = settings;
    return settings;
}

bool SettingsFile::keepAside(std::string& error) {
    const std::string bad = path_ + ".bad";
    // Checked first, as rename() would silently replace a file already there.
    if (!host::checkReplaceable(bad, error)) return false;
    if (std::rename(path_.c_str(), bad.c_str()) != 0) {
        error = "cannot keep the old file as " + host::quoted(bad) + ": " + std::strerror(errno);
        return false;
    }
    // The old file is gone from path_ now; if the write that follows fails, a later save must not
    // try to move it again.
    partial_ = false;
    std::fprintf(stderr,
                 "plinthwaveorchid: the settings file %s was not read whole; the old one is kept "
                 "as %s\n",
                 host::quoted(path_).c_str(), host::quoted(bad).c_str());
    return true;
}

void SettingsFile::save(const Settings& settings) {
    if (path_.empty() || settings == onDisk_) return;
    // A file read in part is left as it is while the window is as it opened, wherever the window
    // manager has put it since.
    if (partial_ && opened_) {
        // Equal once the position is levelled means only the position changed: opened at 40 60 and
        // now at 48 84 with the same size, nothing is written.
        Settings moved = *opened_;
        moved.position = settings.position;
        if (settings == moved) return;
    }
    std::string error;
    // The order matters: when the old file cannot be kept aside, the write is never reached and
    // that file stays in place.
    if (makeFolders(host::folderOf(path_), error) && (!partial_ || keepAside(error)) &&
        host::writeFileAtomically(path_, formatSettings(settings), error)) {
        // Set only after a successful write, so a failed save is tried again at the next call;
        // saveFailed_ silences just the repeated message.
        onDisk_ = settings;
        return;
    }
    if (!saveFailed_)
        std::fprintf(stderr, "plinthwaveorchid: the settings cannot be saved: %s\n", error.c_str());
    saveFailed_ = true;
}

std::string settingsPath() {
    const std::string folder = configFolder();
    return folder.empty() ? "" : folder + "/settings.conf";
}

}  // namespace desktop
