#pragma once
// What the window remembers between sessions, in settings.conf in the config folder:
//
//   layout = side              stacked, side, upper or lower
//   gap = 0                    pixels between the screens
//   size = 1024 384            the window's inside, when it was not on the full screen
//   position = 40 60           where its frame's top left was, when the system tells
//   fullscreen = no            yes or no
//
// Each line is optional. The file is the program's own: one that does not read as a whole
// (a line of another form, a value out of range, a name twice) is set aside as a whole.
#include <optional>
#include <string>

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

// The settings a file's text gives, or nothing with `error` set to "line N: ...".
std::optional<Settings> parseSettings(const std::string& text, std::string& error);
// The text of a file that gives `settings`.
std::string formatSettings(const Settings& settings);

// The file itself. Nothing in it is ever fatal: a file that cannot be read or does not read as
// settings is reported once on stderr and the defaults are used; a save that fails is reported
// once in the session, and the game goes on.
class SettingsFile {
public:
    // `path` empty: nothing is read or written (--no-settings).
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // The remembered settings; none (the defaults) when there is no file or it is bad.
    Settings load();
    // Writes `settings` atomically, making the folder when needed, unless they are what the file
    // was last known to hold.
    void save(const Settings& settings);

private:
    std::string path_;
    std::optional<Settings> onDisk_;
    bool saveFailed_ = false;
};

// $XDG_CONFIG_HOME/plinthwaveorchid/settings.conf (or under ~/.config), empty when neither
// variable is set.
std::string settingsPath();

}  // namespace desktop
