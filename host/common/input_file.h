#pragma once
// Reading a file of outside text (a key script, a recording, the keys file) within bounds: its
// type is checked on the open descriptor before anything is read, and no more than a few MiB
// are read (a recording in the program's own format is read as a stream, within the bounds of
// a recording: see keyscript.h). Nothing here throws; every fault comes back as a message
// quoting the path with control bytes escaped.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

constexpr size_t kMaxInputBytes = 4u << 20;  // far beyond any script a session writes

enum class Pipes {
    Refused,       // a file the program finds by itself: only a regular file will do
    IfDescriptor,  // a path the user named: also a pipe behind /dev/stdin, /dev/fd/N or
                   // /proc/self/fd/N, such as the shell's <(...), read until it ends
};

struct InputFile {
    std::string text;
    std::string error;     // empty when `text` holds the whole file
    bool missing = false;  // there is no file at the path (with `error` set)
};

InputFile readInputFile(const std::string& path, Pipes pipes);

// "is larger than N MiB", for a file refused past `limit` bytes.
std::string largerThan(uint64_t limit);

// A file of outside text read piece by piece, its type checked as readInputFile checks it.
class InputReader {
public:
    InputReader(const std::string& path, Pipes pipes);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Empty when the file is open for reading; else why not (missing() when there is none).
    const std::string& error() const { return error_; }
    bool missing() const { return missing_; }
    // The size of a regular file, or 0 for a pipe.
    uint64_t size() const { return size_; }
    // Appends the next piece of the file to `text`; false at its end or on a fault (error()).
    bool readMore(std::string& text);
    // Appends the rest of the file to `text`, refusing it (error()) once it is past `limit`
    // bytes in all, or a regular file larger than that before anything is read. False on a fault.
    bool readAll(std::string& text, uint64_t limit);
    // Stops reading, with error() set to the path and `why` ("is larger than 4 MiB").
    void refuse(const std::string& why);

private:
    std::string name_;  // the path, quoted
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string error_;
    bool missing_ = false;
};

}  // namespace host
