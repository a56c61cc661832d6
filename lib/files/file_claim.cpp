#include "file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "atomic_file.h"
#include "text.h"

namespace host {
namespace {

// The lock file's name for `path`: the file's own name cut short enough that ".NAME.lock"
// stays within the file system's 255 bytes.
std::string lockPathOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folderOf(path) + "/." + base.substr(0, 240) + ".lock";
}

// The process number written in a lock file, for a message.
std::string holderOf(int fd) {
    char text[16] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string number(text, size_t(n > 0 ? n : 0));
    if (!number.empty() && number.back() == '\n') number.pop_back();
    const auto pid = parseWhole(number, INT32_MAX);
    return pid ? " (process " + std::to_string(*pid) + ")" : "";
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<FileClaim> FileClaim::take(const std::string& path, std::string& error) {
    const std::string lock = lockPathOf(path);
    // A holder that gives up removes the lock file, perhaps between this open and the lock: the
    // lock then holds a file no longer at the name, and it is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd =
            open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = "cannot claim '" + shown(path) + "': cannot make '" + shown(lock) +
                    "': " + std::strerror(errno);
            return std::nullopt;
        }
        struct stat held {
        }, named{};
        if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            close(fd);
            error =
                "cannot claim '" + shown(path) + "': '" + shown(lock) + "' is not a regular file";
            return std::nullopt;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = quoted(path) + " is being written by another running instance" + holderOf(fd) +
                    "; give another file";
            close(fd);
            return std::nullopt;
        }
        if (lstat(lock.c_str(), &named) == 0 && sameInode(held, named)) {
            const std::string pid = std::to_string(getpid()) + "\n";
            if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) < 0) {
                // The number is for messages only; the lock holds without it.
            }
            return FileClaim(fd, lock);
        }
        close(fd);
    }
    error = "cannot claim '" + shown(path) + "': its lock file keeps changing";
    return std::nullopt;
}

FileClaim::FileClaim(FileClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lockPath_(std::move(other.lockPath_)) {}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

void FileClaim::release() {
    if (fd_ < 0) return;
    // Removed while still held: one who opened it meanwhile finds, once the lock is theirs,
    // that it is no longer the file at the name.
    unlink(lockPath_.c_str());
    close(fd_);
    fd_ = -1;
}

}  // namespace host
