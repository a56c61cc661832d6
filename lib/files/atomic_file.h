#pragma once
// Writing files so that nothing is lost: the new contents go to a temporary file created afresh
// in the target's folder, are flushed to the disk, and only then take the target's name. So at
// every moment the name holds either the old file or the whole new one; a symlink at the name is
// replaced, never written through, and the other names of a hard-linked file keep the old data.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Writes `bytes` as the file `path`. Returns false and sets `error` (naming the path and the
// reason) when it cannot; then the file at `path`, if any, is as it was.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// For a run that writes many files, such as the headless runner's pictures: while one lives,
// writeFileAtomically flushes nothing to the disk itself; flush() (or the end of its life)
// flushes the files written, then each folder they were renamed into, once. A name still holds
// the old file or the whole new one at every moment the system runs; only a power cut before
// the flush may lose the run's files. One at a time.
class FlushAtEnd {
public:
    FlushAtEnd();
    ~FlushAtEnd();
    FlushAtEnd(const FlushAtEnd&) = delete;
    FlushAtEnd& operator=(const FlushAtEnd&) = delete;
    // Returns false and sets `error` (naming the file) when a file cannot be flushed.
    bool flush(std::string& error);

private:
    friend bool writeFileAtomically(const std::string&, std::string_view, std::string&);
    std::vector<std::string> files_;
    std::set<std::string> folders_;
};

// Whether files can be made in the folder `dir`: it is a folder and a file can be created in it
// (one is, and removed again). Returns false and sets `error` when not.
bool checkWritableFolder(const std::string& dir, std::string& error);

// Whether writeFileAtomically can write `path`: its folder is writable and no folder has that name.
bool checkWritableFile(const std::string& path, std::string& error);

// The folder a file of that path lies in: "." for a bare name.
std::string folderOf(const std::string& path);

}  // namespace host
