#pragma once
// Reading a file of outside text (a key script, a recording, the keys file) within bounds: its
// type is checked on the open descriptor before anything is read, and no more than a few MiB
// are read. Nothing here throws; every fault comes back as a message quoting the path with
// control bytes escaped.
#include <cstddef>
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

}  // namespace host
