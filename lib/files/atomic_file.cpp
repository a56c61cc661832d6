#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "text.h"

namespace host {
namespace {

// Temporary files are named ".NAME.tmp-PID-N": whose they were shows in the name.
constexpr std::string_view kTemporaryMark = ".tmp-";
// The most names writeNewFile tries: stem-2 ... stem-9999 after the plain one.
constexpr int kMostNumbered = 9999;

FlushAtEnd* flushAtEnd;  // the one living, if any

std::string failure(const std::string& what, const std::string& path, int err) {
    return "cannot " + what + " '" + shown(path) + "': " + std::strerror(err);
}

// What an entry is, in words, for a message.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "an entry of another kind";
}

// Looks at what is at `path` itself, a symbolic link not followed: sets `st` (zero when
// nothing is there). True when nothing or a regular file is; else false with `error` set.
bool replaceable(const std::string& path, struct stat& st, std::string& error) {
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return true;
        error = "cannot write '" + shown(path) + "': it is " + kindOf(st.st_mode) +
                ", not a regular file";
        return false;
    }
    st = {};
    if (errno == ENOENT) return true;  // a missing folder is reported when the file is made
    error = failure("write", path, errno);
    return false;
}

// Creates a new, empty file in `dir` with a name of its own (O_EXCL: never one that is there,
// nor through a link), derived from `base` so that a left-over one shows whose it was. Returns
// its descriptor and sets `path`, or returns -1 with errno set.
int createTemporary(const std::string& dir, const std::string& base, std::string& path) {
    static std::atomic<unsigned> counter{0};
    // A short stem keeps the name within the file system's limit however long `base` is.
    const std::string stem =
        dir + "/." + base.substr(0, 64) + std::string(kTemporaryMark) + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = stem + "-" + std::to_string(counter++);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

#ifndef __EMSCRIPTEN__
// The PID in the name of a temporary file (".NAME.tmp-PID-N"), or 0 for any other name.
pid_t temporaryOwner(std::string_view name) {
    const auto mark = name.rfind(kTemporaryMark);
    if (name.empty() || name[0] != '.' || mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view tail = name.substr(mark + kTemporaryMark.size());
    const auto dash = tail.find('-');
    if (dash == std::string_view::npos || !parseWhole(std::string(tail.substr(dash + 1)), ~0u))
        return 0;
    return pid_t(parseWhole(std::string(tail.substr(0, dash)), INT32_MAX).value_or(0));
}

// Removes the temporary files in `dir` whose processes have ended: a write cut short by a kill
// or a power cut leaves one behind. Another running process's file is left alone.
void removeLeftovers(const std::string& dir) {
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const pid_t owner = temporaryOwner(entry->d_name);
        if (owner <= 0 || owner == getpid()) continue;
        struct stat st {};
        // kill(PID, 0) fails with ESRCH only when no process has that number.
        if (kill(owner, 0) != 0 && errno == ESRCH &&
            fstatat(dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            unlinkat(dirfd(folder), entry->d_name, 0);
    }
    closedir(folder);
}
#else
// The WebAssembly build's runtime cannot tell which processes run: it leaves them all.
void removeLeftovers(const std::string&) {}
#endif

// Flushes a file's data to the disk. The WebAssembly build's runtime has no working fsync (it
// fails inside the runtime); there the file system beneath flushes in its own time.
bool flushToDisk(int fd) {
#ifdef __EMSCRIPTEN__
    (void)fd;
    return true;
#else
    return fsync(fd) == 0;
#endif
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Gives the new file the permissions of the file it replaces, and its owner and group where
// the process may (a process that is not root may give a file only one of its own groups).
void keepOwnership(int fd, const struct stat& replaced) {
    // Where neither owner nor group can be kept, the file stays the process's own: (void)! lets
    // the result go unused.
    if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
        (void)!fchown(fd, uid_t(-1), replaced.st_gid);
    fchmod(fd, replaced.st_mode & 0777);
}

// Writes `bytes` to a new temporary file in `dir` and flushes it to the disk; it takes the
// ownership of `replaced` when there is one. Sets `temporary` to its path; false with `error`
// (naming `path`) set, and nothing left, when it cannot.
bool writeTemporary(const std::string& path, const std::string& dir, const std::string& base,
                    std::string_view bytes, const struct stat* replaced, std::string& temporary,
                    std::string& error) {
    removeLeftovers(dir);
    const int fd = createTemporary(dir, base, temporary);
    if (fd < 0) {
        error = failure("write", path, errno);
        return false;
    }
    if (replaced) keepOwnership(fd, *replaced);
    const bool written = writeAll(fd, bytes) && (flushAtEnd || flushToDisk(fd));
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        error = failure("write", path, written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Gives the file `temporary` the name `path` unless something has that name; false with errno
// set (EEXIST when the name is taken) when not.
bool claimName(const std::string& temporary, const std::string& path) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without that rename: a second name, which link() never takes from anything.
    if (link(temporary.c_str(), path.c_str()) != 0) return false;
    unlink(temporary.c_str());
    return true;
}

// Flushes the folder's entries, so that a rename in it survives a power cut. Best effort: some
// file systems cannot open a folder for this.
void syncFolder(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    flushToDisk(fd);
    close(fd);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string base = baseOf(path);
    if (base.empty() || base == "." || base == "..") {
        error = "cannot write '" + shown(path) + "': it names a folder, not a file";
        return false;
    }
    struct stat old {};
    if (!replaceable(path, old, error)) return false;
    const std::string dir = folderOf(path);
    std::string temporary;
    if (!writeTemporary(path, dir, base, bytes, S_ISREG(old.st_mode) ? &old : nullptr, temporary,
                        error))
        return false;
    // Looked at again at the last moment: what was put at the name meanwhile stays too.
    struct stat now {};
    if (!replaceable(path, now, error)) {
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = failure("write", path, errno);
        unlink(temporary.c_str());
        return false;
    }
    FlushAtEnd::named(path, dir);
    return true;
}

std::string writeNewFile(const std::string& stem, const std::string& suffix, std::string_view bytes,
                         std::string& error) {
    const std::string first = stem + suffix;
    const std::string dir = folderOf(first);
    std::string temporary;
    if (!writeTemporary(first, dir, baseOf(first), bytes, nullptr, temporary, error)) return "";
    for (int n = 1; n <= kMostNumbered; ++n) {
        const std::string path = n == 1 ? first : stem + "-" + std::to_string(n) + suffix;
        if (claimName(temporary, path)) {
            FlushAtEnd::named(path, dir);
            return path;
        }
        if (errno != EEXIST) {
            error = failure("write", path, errno);
            unlink(temporary.c_str());
            return "";
        }
    }
    error = "cannot write '" + shown(first) + "': it and the names up to -" +
            std::to_string(kMostNumbered) + " are all taken";
    unlink(temporary.c_str());
    return "";
}

FlushAtEnd::FlushAtEnd() { flushAtEnd = this; }

FlushAtEnd::~FlushAtEnd() {
    std::string ignored;
    flush(ignored);
    flushAtEnd = nullptr;
}

void FlushAtEnd::named(const std::string& path, const std::string& dir) {
    if (flushAtEnd) {
        flushAtEnd->files_.push_back(path);
        flushAtEnd->folders_.insert(dir);
    } else {
        syncFolder(dir);
    }
}

// Flushing the files one after the other at the end costs far less than flushing each as it is
// written: the disk is waited for a few times instead of twice a file.
bool FlushAtEnd::flush(std::string& error) {
    bool flushed = true;
    for (const std::string& file : files_) {
        const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;  // removed since, or a link put in its place: nothing of ours
        if (!flushToDisk(fd) && flushed) {
            error = failure("write", file, errno);
            flushed = false;
        }
        close(fd);
    }
    for (const std::string& dir : folders_) syncFolder(dir);
    files_.clear();
    folders_.clear();
    return flushed;
}

bool checkReplaceable(const std::string& path, std::string& error) {
    struct stat st {};
    return replaceable(path, st, error);
}

bool checkWritableFolder(const std::string& dir, std::string& error) {
    struct stat st {};
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = quoted(dir) + " is not a directory";
        return false;
    }
    std::string probe;
    const int fd = createTemporary(dir, "probe", probe);
    if (fd < 0) {
        error = failure("write in", dir, errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool checkWritableFile(const std::string& path, std::string& error) {
    struct stat st {};
    if (path.empty() || path.back() == '/' ||
        (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        error = quoted(path) + " is a directory, not a file";
        return false;
    }
    return checkReplaceable(path, error) && checkWritableFolder(folderOf(path), error);
}

}  // namespace host
