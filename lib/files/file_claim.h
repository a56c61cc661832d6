#pragma once
// A claim on a file that a process writes again and again while it runs (a recording), so that
// a second process does not write the same file at the same time: an advisory lock (flock) on a
// lock file beside it, ".NAME.lock", which holds the claimant's process number. The lock ends
// with the process however it ends; release() removes the lock file, and one left behind by a
// process that was killed is taken over by the next claim.
#include <optional>
#include <string>

namespace host {

class FileClaim {
public:
    // Claims the file `path` (whether or not it exists yet). Nothing, with `error` set, when
    // another process holds it (the message names that process) or the lock file cannot be made.
    static std::optional<FileClaim> take(const std::string& path, std::string& error);

    FileClaim(FileClaim&& other) noexcept;
    FileClaim& operator=(FileClaim&& other) noexcept;
    ~FileClaim() { release(); }

    // Gives the claim up: removes the lock file and lets it go.
    void release();

private:
    FileClaim(int fd, std::string lockPath) : fd_(fd), lockPath_(std::move(lockPath)) {}

    int fd_ = -1;
    std::string lockPath_;
};

}  // namespace host
