#pragma once
// A claim on a file that a process writes again and again while it runs (a recording), so that
// a second process does not write the same file at the same time: an advisory lock (flock) on a
// lock file beside it (".NAME.lock", see own_names.h). The lock ends with the process however it
// ends. The lock file is made new (O_EXCL) when there is none; one already there (left by a
// process that was killed, or put there by anyone) is locked as it is, opened without following
// a link and never written, truncated or removed. Only a lock file the claim made itself is
// removed when the claim is given up.
#include <optional>
#include <string>

namespace host {

class FileClaim {
public:
    // Claims the file `path` (whether or not it exists yet), then removes what saves of it cut
    // short left (removeLeftovers). Nothing, with `error` set, when another process holds it (the
    // message names that process when the system's table of locks shows it holding this one),
    // or the lock file cannot be made or is not a regular file.
    static std::optional<FileClaim> take(const std::string& path, std::string& error);

    FileClaim(FileClaim&& other) noexcept;
    FileClaim& operator=(FileClaim&& other) noexcept;
    ~FileClaim() { release(); }

    // Gives the claim up: removes the lock file if the claim made it, and lets it go.
    void release();

private:
    FileClaim(int fd, std::string lockPath, bool made)
        : fd_(fd), lockPath_(std::move(lockPath)), made_(made) {}

    int fd_ = -1;
    std::string lockPath_;
    bool made_ = false;  // the lock file is the claim's own
};

}  // namespace host
