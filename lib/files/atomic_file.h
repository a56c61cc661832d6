#pragma once
// Writing files so that nothing is lost: the new contents go to a temporary file created afresh
// in the target's folder, are flushed to the disk, and only then take the target's name. So at
// every moment the name holds either the old file or the whole new one. Only a regular file is
// ever replaced: a folder, a device, a named pipe, a socket or a symbolic link at the name is
// left as it is and the write refused; the other names of a hard-linked file keep the old data.
// The temporary file takes one of a few names of its own beside the target (".NAME.tmp-S", see
// own_names.h) and is locked while it is written; each write of a name first removes the
// temporary files of that name that writes cut short left (the user's own, locked by no one),
// looking each up by name. Nothing is written under the names the program keeps for itself.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Writes `bytes` as the file `path`. A regular file at that name is replaced, and the new one
// keeps its permissions (and its owner and group, where the process may give them). Returns
// false and sets `error` (naming the path and the reason) when it cannot; then whatever is at
// `path` is as it was.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Writes `bytes` as a new file named `stem` + `suffix`, or, when anything at all has that name,
// `stem`-2 + `suffix`, -3 ... The file takes its name whole in one step that fails if the name is
// taken, so processes writing the same names at once each get one of their own. Returns the path
// written, or "" with `error` set.
std::string writeNewFile(const std::string& stem, const std::string& suffix, std::string_view bytes,
                         std::string& error);

// Removes what writes of `path` cut short by a kill or a power cut left beside it, as each write
// of `path` does first: for a program's start, so that litter is not kept until the next save.
void removeLeftovers(const std::string& path);

// For a run that writes many files, such as the headless runner's pictures: while one lives,
// writeFileAtomically and writeNewFile flush nothing to the disk themselves; flush() (or the end of
// its life) flushes the files written, then each folder they were renamed into, once. A name still
// holds the old file or the whole new one at every moment the system runs; only a power cut before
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
    friend std::string writeNewFile(const std::string&, const std::string&, std::string_view,
                                    std::string&);
    // Notes that `path` in `dir` was given its name: flushes the folder now, or at the flush.
    static void named(const std::string& path, const std::string& dir);

    std::vector<std::string> files_;
    std::set<std::string> folders_;
};

// Whether writeFileAtomically may put a file at `path`: nothing is there, or a regular file.
// Returns false and sets `error` (what is there instead) when not.
bool checkReplaceable(const std::string& path, std::string& error);

// Whether files can be made in the folder `dir`: it is a folder and a file can be created in it
// (one is, and removed again). Returns false and sets `error` when not.
bool checkWritableFolder(const std::string& dir, std::string& error);

// Whether writeFileAtomically can write `path`: its folder is writable and nothing but a regular
// file has that name.
bool checkWritableFile(const std::string& path, std::string& error);

// Whether `a` and `b` lead to one existing file: the same device and inode, however spelt (a
// second hard link and a symbolic link count too).
bool sameFile(const std::string& a, const std::string& b);

// The folder a file of that path lies in: "." for a bare name.
std::string folderOf(const std::string& path);

}  // namespace host
