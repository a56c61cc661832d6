#pragma once
// Where the desktop program keeps what it reads and writes between sessions (keys.conf,
// settings.conf): the "plinthwaveorchid" folder in $XDG_CONFIG_HOME, else in ~/.config. The
// environment is taken by the XDG base directory rules: a variable holding a relative path is
// ignored as if unset, and HOME counts only when it is an absolute path to an existing folder.
#include <string>
#include <vector>

namespace desktop {

// $HOME, or empty with `why` (when given) saying what is wrong with it.
std::string homeFolder(std::string* why = nullptr);
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty when neither names a place.
std::string configHome();
// The program's folder there, without a slash at the end; empty when there is none.
std::string configFolder();

// Says on stderr that the faulty lines of a file (`file` names it: "the keys file '...'") are
// skipped: the first few, then how many more, so a file of thousands does not flood stderr.
void reportSkippedLines(const std::string& file, const std::vector<std::string>& faults);

}  // namespace desktop
