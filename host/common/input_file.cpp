/*
 * Reads a whole file into a string under a size limit and reports failures as a message in the
 * result. The path is opened without blocking, the type is judged from the open descriptor, and
 * the reads then block until the end or the limit. Checks and reads share one descriptor, so
 * replacing the file at the path in between does not change what is read.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "text.h"

namespace host {
namespace {

bool namesADescriptor(const std::string& path) {
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"})
        if (path.rfind(prefix, 0) == 0) return true;
    return path == "/dev/stdin";
}

// Why a file of this type is not read.
std::string refusedType(mode_t mode, Pipes pipes) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode) && pipes == Pipes::IfDescriptor)
        return "is a named pipe (give a pipe as /dev/stdin or <(...) instead)";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

InputFile readInputFile(const std::string& path, Pipes pipes) {
    InputFile file;
    const std::string name = quoted(path);
    auto fail = [&](const std::string& why) {
        // Drops what was read so far, so an error does not come with partial text.
        file.text.clear();
        file.error = name + " " + why;
        return file;
    };
    // Uses errno, so nothing that could change it may run between the failing call and this.
    auto failed = [&] { return fail(std::string("cannot be read: ") + std::strerror(errno)); };
    const std::string tooLarge = "is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB";
    // Without O_NONBLOCK, opening a named pipe waits for a writer, perhaps for ever.
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        file.missing = errno == ENOENT;
        return failed();
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) return failed();
    const bool pipe =
        S_ISFIFO(st.st_mode) && pipes == Pipes::IfDescriptor && namesADescriptor(path);
    if (!S_ISREG(st.st_mode) && !pipe) return fail(refusedType(st.st_mode, pipes));
    if (S_ISREG(st.st_mode) && size_t(st.st_size) > kMaxInputBytes) return fail(tooLarge);
    // A pipe is read as it comes, to its end.
    if (fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) return failed();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any data did; the read is simply tried again.
            if (errno == EINTR) continue;
            return failed();
        }
        file.text.append(buffer, size_t(n));
        // A pipe has no size to check beforehand and a file can grow after fstat, so the limit is
        // tested again as data arrives.
        if (file.text.size() > kMaxInputBytes) return fail(tooLarge);
    }
    return file;
}

}  // namespace host
