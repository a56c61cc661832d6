#pragma once
// Writing files so that nothing is lost: the new contents go to a temporary file created afresh
// in the target's folder, are flushed to the disk, and only then take the target's name. So at
// every moment the name holds either the old file or the whole new one; a symlink at the name is
// replaced, never written through, and the other names of a hard-linked file keep the old data.
#include <string>
#include <string_view>

namespace host {

// Writes `bytes` as the file `path`. Returns false and sets `error` (naming the path and the
// reason) when it cannot; then the file at `path`, if any, is as it was.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Whether files can be made in the folder `dir`: it is a folder and a file can be created in it
// (one is, and removed again). Returns false and sets `error` when not.
bool checkWritableFolder(const std::string& dir, std::string& error);

// Whether writeFileAtomically can write `path`: its folder is writable and no folder has that name.
bool checkWritableFile(const std::string& path, std::string& error);

// The folder a file of that path lies in: "." for a bare name.
std::string folderOf(const std::string& path);

}  // namespace host
