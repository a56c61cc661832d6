#include "atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "own_names.h"
#include "text.h"

namespace host {
namespace {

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

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether `path` names no file of the program's own bookkeeping; else false with `error` set.
bool notOwnName(const std::string& path, std::string& error) {
    if (!isOwnName(baseOf(path))) return true;
    error = "cannot write '" + shown(path) +
            "': names of the form .NAME.lock and .NAME.tmp-N are kept for the program's own lock "
            "and temporary files; give another name";
    return false;
}

// Looks at what is at `path` itself, a symbolic link not followed: sets `st` (zero when
// nothing is there). True when nothing or a regular file is; else false with `error` set.
bool replaceable(const std::string& path, struct stat& st, std::string& error) {
    if (!notOwnName(path, error)) return false;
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

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file `fd` is the one at `path` (a symbolic link not followed).
bool stillNamed(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && sameInode(held, named);
}

// A temporary file is locked (flock) by its writer from the moment it is made until it has been
// renamed into place, and the lock ends with the writer's process however that ends: a slot
// whose file cannot be locked is in use, one whose file can be is left over. The lock is the
// kernel's, so this holds across process-number namespaces, where a process number does not.
// The WebAssembly build's runtime has no processes to tell apart: there nothing counts as left
// over.
// The lock lives on in a second descriptor of the same open file (`held`), so that closing the
// first still reports a write the file system could not finish. (That runtime has no dup.)
#ifndef __EMSCRIPTEN__
bool lockNow(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool keepLock(int fd, int& held) { return (held = dup(fd)) >= 0; }
#else
bool lockNow(int) { return true; }
bool keepLock(int, int&) { return true; }
#endif

// Removes the file in slot `slot` of `base` in `dir` when it is a left-over of this program's
// writes that is the user's own: a regular file of one name, owned by this user, that no
// process holds locked. Anything else there is left as it was.
void removeLeftover(const std::string& dir, const std::string& base, int slot) {
#ifndef __EMSCRIPTEN__
    const std::string path = dir + "/" + temporaryName(base, slot);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        st.st_nlink != 1)
        return;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    // Locked, and still the file at the name: no writer can have it now (a writer that made it
    // meanwhile finds it unnamed once the lock is its own, and takes another slot).
    if (fstat(fd, &opened) == 0 && sameInode(opened, st) && lockNow(fd) && stillNamed(fd, path))
        unlink(path.c_str());
    close(fd);
#else
    (void)dir, (void)base, (void)slot;
#endif
}

// Makes a new, empty file in a free temporary slot of `base` in `dir` (O_EXCL: never one that
// is there, nor through a link) and locks it. Returns its descriptor and sets `path`, or returns
// -1 with errno set (EEXIST when every slot is taken).
int createTemporary(const std::string& dir, const std::string& base, std::string& path) {
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        path = dir + "/" + temporaryName(base, slot);
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
        if (fd < 0) continue;
        if (lockNow(fd) && stillNamed(fd, path)) return fd;
        close(fd);  // a sweep took it between the two steps and removes it
    }
    errno = EEXIST;
    return -1;
}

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

// A temporary file being written: its path, and a descriptor that holds its lock until the file
// has taken its name or been removed.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (held >= 0) close(held);
    }
    // Removes the file while it is still locked, so that no one else's file can be at the name.
    void remove() const { unlink(path.c_str()); }

    std::string path;
    int held = -1;
};

// Writes `bytes` to a new temporary file of `base` in `dir` and flushes it to the disk; it takes
// the ownership of `replaced` when there is one. The left-overs of earlier writes of `base` go
// first. Sets `temporary`; false with `error` (naming `path`) set, and nothing left, when it
// cannot.
bool writeTemporary(const std::string& path, const std::string& dir, const std::string& base,
                    std::string_view bytes, const struct stat* replaced, Temporary& temporary,
                    std::string& error) {
    removeLeftovers(dir + "/" + base);
    const int fd = createTemporary(dir, base, temporary.path);
    if (fd < 0) {
        error = errno == EEXIST
                    ? "cannot write '" + shown(path) + "': its " + std::to_string(kTemporarySlots) +
                          " temporary names are all in use or taken"
                    : failure("write", path, errno);
        return false;
    }
    if (replaced) keepOwnership(fd, *replaced);
    const bool written =
        keepLock(fd, temporary.held) && writeAll(fd, bytes) && (flushAtEnd || flushToDisk(fd));
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        error = failure("write", path, written ? errno : writeError);
        temporary.remove();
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

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

void removeLeftovers(const std::string& path) {
    for (int slot = 0; slot < kTemporarySlots; ++slot)
        removeLeftover(folderOf(path), baseOf(path), slot);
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
    Temporary temporary;
    if (!writeTemporary(path, dir, base, bytes, S_ISREG(old.st_mode) ? &old : nullptr, temporary,
                        error))
        return false;
    // Looked at again at the last moment: what was put at the name meanwhile stays too.
    struct stat now {};
    if (!replaceable(path, now, error)) {
        temporary.remove();
        return false;
    }
    if (rename(temporary.path.c_str(), path.c_str()) != 0) {
        error = failure("write", path, errno);
        temporary.remove();
        return false;
    }
    FlushAtEnd::named(path, dir);
    return true;
}

std::string writeNewFile(const std::string& stem, const std::string& suffix, std::string_view bytes,
                         std::string& error) {
    const std::string first = stem + suffix;
    const std::string dir = folderOf(first);
    if (!notOwnName(first, error)) return "";
    Temporary temporary;
    if (!writeTemporary(first, dir, baseOf(first), bytes, nullptr, temporary, error)) return "";
    for (int n = 1; n <= kMostNumbered; ++n) {
        const std::string path = n == 1 ? first : stem + "-" + std::to_string(n) + suffix;
        if (claimName(temporary.path, path)) {
            FlushAtEnd::named(path, dir);
            return path;
        }
        if (errno != EEXIST) {
            error = failure("write", path, errno);
            temporary.remove();
            return "";
        }
    }
    error = "cannot write '" + shown(first) + "': it and the names up to -" +
            std::to_string(kMostNumbered) + " are all taken";
    temporary.remove();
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
    unlink(probe.c_str());  // while still locked: the file at that name is this one
    close(fd);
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
