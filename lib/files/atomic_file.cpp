#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "text.h"

namespace host {
namespace {

std::string failure(const std::string& what, const std::string& path, int err) {
    return "cannot " + what + " '" + shown(path) + "': " + std::strerror(err);
}

// Creates a new, empty file in `dir` with a name of its own (O_EXCL: never one that is there,
// nor through a link), derived from `base` so that a left-over one shows whose it was. Returns
// its descriptor and sets `path`, or returns -1 with errno set.
int createTemporary(const std::string& dir, const std::string& base, std::string& path) {
    static std::atomic<unsigned> counter{0};
    // A short stem keeps the name within the file system's limit however long `base` is.
    const std::string stem = dir + "/." + base.substr(0, 64) + ".tmp-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = stem + "-" + std::to_string(counter++);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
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

// Flushes the folder's entries, so that a rename in it survives a power cut. Best effort: some
// file systems cannot open a folder for this.
void syncFolder(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    flushToDisk(fd);
    close(fd);
}

FlushAtEnd* flushAtEnd;

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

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
    const std::string dir = folderOf(path);
    std::string temporary;
    const int fd = createTemporary(dir, base, temporary);
    if (fd < 0) {
        error = failure("write", path, errno);
        return false;
    }
    const bool written = writeAll(fd, bytes) && (flushAtEnd || flushToDisk(fd));
    const int writeError = errno;
    if (close(fd) != 0 || !written) {
        error = failure("write", path, written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = failure("write", path, errno);
        unlink(temporary.c_str());
        return false;
    }
    if (flushAtEnd) {
        flushAtEnd->files_.push_back(path);
        flushAtEnd->folders_.insert(dir);
    } else {
        syncFolder(dir);
    }
    return true;
}

FlushAtEnd::FlushAtEnd() { flushAtEnd = this; }

FlushAtEnd::~FlushAtEnd() {
    std::string ignored;
    flush(ignored);
    flushAtEnd = nullptr;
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
    return checkWritableFolder(folderOf(path), error);
}

}  // namespace host
