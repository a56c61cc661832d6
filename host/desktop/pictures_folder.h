#pragma once
// Where pictures go when no folder is named: a "plinthwaveorchid" folder in the user's pictures
// folder, as the desktop's user-dirs.dirs names it, else ~/Pictures.
#include <optional>
#include <string>

namespace desktop {

// The pictures folder that the text of a user-dirs.dirs file sets (XDG_PICTURES_DIR="$HOME/..."
// or "/..."), with $HOME (the only variable such a file may use) replaced by `home`. Nothing
// when the file does not set it, sets it in a form that cannot be read for sure, or with a
// ".." in it.
std::optional<std::string> picturesFolderFromUserDirs(const std::string& text,
                                                      const std::string& home);

// The default folder for pictures, from user-dirs.dirs in configHome() and from homeFolder().
// Empty when neither names a place, with `why` (when given) saying what is wrong with HOME.
std::string defaultPicturesFolder(std::string* why = nullptr);

// The folder for pictures: `named` (--screenshot-dir) when given, else the default one, made
// when missing. Empty, with `error` set, when there is none to be had.
std::string pictureFolder(const std::string& named, std::string& error);

// Makes `path` and the folders above it that are missing. Returns false and sets `error` when
// one cannot be made or is not a folder.
bool makeFolders(const std::string& path, std::string& error);

}  // namespace desktop
