#include "file_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "atomic_file.h"
#include "own_names.h"
#include "text.h"

namespace host {
namespace {

std::string lockPathOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return folderOf(path) + "/" +
           lockName(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// " (process N)" when the system's table of locks (/proc/locks) shows process N holding a flock
// on the file `held`, else "": what the lock file holds is anyone's to write, the table is not.
// A holder in another process-number namespace shows as 0 there, and is not named.
std::string holderOf(const struct stat& held) {
    const int fd = open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string table;
    char buffer[65536];
    for (ssize_t n; table.size() < (1u << 20) && (n = read(fd, buffer, sizeof buffer)) > 0;)
        table.append(buffer, size_t(n));
    close(fd);
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%ju", major(held.st_dev), minor(held.st_dev),
                  uintmax_t(held.st_ino));
    // Lines such as "3: FLOCK  ADVISORY  WRITE 4242 fe:01:1234 0 EOF"; a waiter's has "->".
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, pid, inode;
        words >> number >> kind >> advisory >> mode >> pid >> inode;
        const auto holder = parseWhole(pid, INT32_MAX);
        if (kind == "FLOCK" && mode == "WRITE" && inode == file && holder && *holder > 0)
            return " (process " + pid + ")";
    }
    return "";
}

// Opens the lock file `lock`: made new when there is none (`made` set), else the regular file
// already there, opened without following a link or truncating it. -1 with `error` set when
// it cannot, or -2 when what was there went away meanwhile (to be tried again).
int openLock(const std::string& path, const std::string& lock, bool& made, std::string& error) {
    const std::string cannot = "cannot claim '" + shown(path) + "': ";
    made = true;
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    made = false;
    struct stat there {
    }, opened{};
    if (errno == EEXIST && lstat(lock.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
        error = cannot + "'" + shown(lock) + "' is not a regular file";
        return -1;
    }
    // O_NONBLOCK and O_NOCTTY in case a node was put at the name since it was looked at.
    if (errno == EEXIST)
        fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return -2;
    if (fd < 0) {
        error = cannot + "cannot open '" + shown(lock) + "': " + std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &opened) == 0 && sameInode(opened, there)) return fd;
    close(fd);
    return -2;
}

}  // namespace

std::optional<FileClaim> FileClaim::take(const std::string& path, std::string& error) {
    const std::string lock = lockPathOf(path);
    // A holder that gives up removes the lock file it made, perhaps between this open and the
    // lock: the lock then holds a file no longer at the name, and it is tried again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        bool made = false;
        const int fd = openLock(path, lock, made, error);
        if (fd == -1) return std::nullopt;
        if (fd == -2) continue;
        struct stat held {
        }, named{};
        if (fstat(fd, &held) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            error = why == EWOULDBLOCK
                        ? quoted(path) + " is being written by another running instance" +
                              holderOf(held) + "; give another file"
                        : "cannot claim '" + shown(path) + "': cannot lock '" + shown(lock) +
                              "': " + std::strerror(why);
            close(fd);  // even one just made: the holder opened it meanwhile, and keeps it
            return std::nullopt;
        }
        if (lstat(lock.c_str(), &named) == 0 && sameInode(held, named)) {
            removeLeftovers(path);
            return FileClaim(fd, lock, made);
        }
        close(fd);
    }
    error = "cannot claim '" + shown(path) + "': its lock file keeps changing";
    return std::nullopt;
}

FileClaim::FileClaim(FileClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      lockPath_(std::move(other.lockPath_)),
      made_(other.made_) {}

FileClaim& FileClaim::operator=(FileClaim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        lockPath_ = std::move(other.lockPath_);
        made_ = other.made_;
    }
    return *this;
}

void FileClaim::release() {
    if (fd_ < 0) return;
    // Removed while still held, and only when the file at the name is still the one made: one
    // who opened it meanwhile finds, once the lock is theirs, that it is no longer at the name.
    struct stat held {
    }, named{};
    if (made_ && fstat(fd_, &held) == 0 && lstat(lockPath_.c_str(), &named) == 0 &&
        sameInode(held, named))
        unlink(lockPath_.c_str());
    close(fd_);
    fd_ = -1;
}

}  // namespace host
