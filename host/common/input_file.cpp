/*
 * Opens a path, decides from the open descriptor whether its type may be read, and hands out the
 * bytes piece by piece. Every fault goes through refuse, which records the message and closes the
 * descriptor. From then on readMore returns false, so the loops that call it end without a check
 * of their own. readInputFile puts the reader, its size limit and its error together in one call.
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

// Only a match at index 0 counts, so /tmp/dev/fd/3 does not pass. A pipe under any other name is
// refused even with IfDescriptor.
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

}  // namespace

InputReader::InputReader(const std::string& path, Pipes pipes) : name_(quoted(path)) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, perhaps for ever.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        missing_ = errno == ENOENT;
        refuse(std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        refuse(std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    const bool pipe =
        S_ISFIFO(st.st_mode) && pipes == Pipes::IfDescriptor && namesADescriptor(path);
    if (!S_ISREG(st.st_mode) && !pipe) {
        refuse(refusedType(st.st_mode, pipes));
        return;
    }
    size_ = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    // A pipe is read as it comes, to its end.
    if (fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
        refuse(std::string("cannot be read: ") + std::strerror(errno));
}

InputReader::~InputReader() {
    if (fd_ >= 0) close(fd_);
}

void InputReader::refuse(const std::string& why) {
    error_ = name_ + " " + why;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool InputReader::readMore(std::string& text) {
    if (fd_ < 0) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
            return true;
        }
        // A signal that arrives before any byte was read is no fault, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) refuse(std::string("cannot be read: ") + std::strerror(errno));
        return false;
    }
}

std::string largerThan(uint64_t limit) {
    return "is larger than " + std::to_string(limit >> 20) + " MiB";
}

bool InputReader::readAll(std::string& text, uint64_t limit) {
    // A pipe has size 0 here and passes; the running count below stops it. That count includes
    // what the caller had already put in `text`.
    if (size_ > limit) refuse(largerThan(limit));
    while (readMore(text))
        if (text.size() > limit) refuse(largerThan(limit));
    return error_.empty();
}

InputFile readInputFile(const std::string& path, Pipes pipes) {
    InputFile file;
    InputReader in(path, pipes);
    if (!in.readAll(file.text, kMaxInputBytes)) {
        // A fault halfway leaves the pieces read so far, and they must not pass for the whole
        // file.
        file.text.clear();
        file.error = in.error();
        file.missing = in.missing();
    }
    return file;
}

}  // namespace host
