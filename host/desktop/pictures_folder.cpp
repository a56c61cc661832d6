#include "pictures_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "config_folder.h"
#include "input_file.h"
#include "text.h"

namespace desktop {
namespace {

constexpr char kKey[] = "XDG_PICTURES_DIR";
constexpr char kHome[] = "$HOME";

// The folder a line `XDG_PICTURES_DIR="..."` names: the text between the quotes with backslash
// escapes undone and a leading $HOME replaced by `home`; nothing when the line is not of that
// form, uses another variable, or names a relative path.
std::optional<std::string> folderOfLine(const std::string& line, const std::string& home) {
    const std::string prefix = std::string(kKey) + "=\"";
    if (line.rfind(prefix, 0) != 0) return std::nullopt;
    size_t i = prefix.size();
    std::string value;
    const size_t n = std::strlen(kHome);
    if (line.compare(i, n, kHome) == 0 && (line[i + n] == '/' || line[i + n] == '"')) {
        if (home.empty()) return std::nullopt;
        value = home;
        i += n;
    }
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\') {
            if (++i == line.size()) return std::nullopt;
        } else if (line[i] == '$' || line[i] == '`') {
            return std::nullopt;  // anything else the shell would expand
        }
        value += line[i];
    }
    if (i == line.size() || !host::trim(line.substr(i + 1)).empty()) return std::nullopt;
    if (value.empty() || value[0] != '/') return std::nullopt;
    // A ".." would lead out of the folder the line seems to name (out of HOME, say), where
    // the pictures' folder would then be made.
    if (("/" + value + "/").find("/../") != std::string::npos) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> picturesFolderFromUserDirs(const std::string& text,
                                                      const std::string& home) {
    std::optional<std::string> folder;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line = host::trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (auto named = folderOfLine(line, home)) folder = std::move(named);
    }
    return folder;  // the last line that sets it counts, as when the shell reads the file
}

std::string defaultPicturesFolder(std::string* why) {
    const std::string homeDir = homeFolder(why);
    const std::string configDir = configHome();
    std::optional<std::string> pictures;
    if (!configDir.empty()) {
        const host::InputFile file =
            host::readInputFile(configDir + "/user-dirs.dirs", host::Pipes::Refused);
        if (file.error.empty()) pictures = picturesFolderFromUserDirs(file.text, homeDir);
    }
    if (!pictures && !homeDir.empty()) pictures = homeDir + "/Pictures";
    return pictures ? *pictures + "/plinthwaveorchid" : "";
}

std::string pictureFolder(const std::string& named, std::string& error) {
    if (!named.empty()) return named;
    std::string why;
    const std::string folder = defaultPicturesFolder(&why);
    if (folder.empty()) {
        error = "no folder for pictures: " + why + " (--screenshot-dir names one)";
        return "";
    }
    return makeFolders(folder, error) ? folder : "";
}

bool makeFolders(const std::string& path, std::string& error) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        struct stat st {};
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot make the folder '" + host::shown(part) + "': " + std::strerror(errno);
            return false;
        }
        if (!part.empty() && (stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
            error = host::quoted(part) + " is not a folder";
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

}  // namespace desktop
