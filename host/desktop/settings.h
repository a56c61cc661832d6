#pragma once
// What the window remembers between sessions, in settings.conf in the config folder:
//
//   layout = side              stacked, side, upper or lower
//   gap = 0                    pixels between the screens
//   size = 1024 384            the window's inside, when it was not on the full screen
//   position = 40 60           where its frame's top left was, when the system tells
//   fullscreen = no            yes or no
//
// Each line is optional. A faulty line (of another form, a value out of range, a name twice) is
// named and skipped; the others count.
#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace desktop {

struct Settings {
    std::optional<Layout> layout;
    std::optional<int> gap;
    std::optional<Size> size;
    std::optional<Point> position;
    bool fullscreen = false;
    bool operator==(const Settings&) const = default;
};

// The settings a file's text gives, its faulty lines skipped and noted in `faults` as
// "line N: ...".
Settings parseSettings(const std::string& text, std::vector<std::string>& faults);
// The text of a file that gives `settings`.
std::string formatSettings(const Settings& settings);

// The file itself. Nothing in it is ever fatal: a file that cannot be read is reported once on
// stderr and the defaults are used, each faulty line is reported and skipped; a save that fails
// is reported once in the session, and the game goes on. A regular file that was not read whole
// is written over only when the window is changed from how it opened (a move alone does not
// count: the window manager may move a window as it shows it), and then it is kept beside, as
// settings.conf.bad, first (said on stderr).
class SettingsFile {
public:
    // `path` empty: nothing is read or written (--no-settings).
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // The remembered settings; none (the defaults) when there is no file or it cannot be read.
    Settings load();
    // The settings of the window as it opened.
    void opened(const Settings& settings) { opened_ = settings; }
    // Writes `settings` atomically, making the folder when needed, unless they are what the file
    // was last known to hold.
    void save(const Settings& settings);

private:
    // Renames the file to PATH.bad, unless something other than a regular file is there.
    bool keepAside(std::string& error);

    std::string path_;
    std::optional<Settings> onDisk_, opened_;
    bool partial_ = false;  // a regular file at the path that was not read whole
    bool saveFailed_ = false;
};

// $XDG_CONFIG_HOME/plinthwaveorchid/settings.conf (or under ~/.config), empty when neither
// variable is set.
std::string settingsPath();

}  // namespace desktop
