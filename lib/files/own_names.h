#pragma once
// The names the program gives its own files beside a file it writes: the lock of a claim
// (".NAME.lock") and the temporary files a write fills before renaming one over the name
// (".NAME.tmp-S", S a slot from 0 to kTemporarySlots - 1). Each comes from the whole name: where
// it would pass the file system's 255 bytes, a cut of NAME followed by "~" and a hash of all of
// it, never the cut alone, so no two names share one. The slots are few so that a write can look
// up each one's left-overs by name instead of reading the folder.
#include <string>

namespace host {

constexpr int kTemporarySlots = 16;

// The lock's name for a file named `base` (a name without a folder).
std::string lockName(const std::string& base);
// The name of temporary slot `slot` for a file named `base`.
std::string temporaryName(const std::string& base, int slot);
// Whether `base` has the form of such a name, for any file: ".X.lock" or ".X.tmp-S". The program
// writes nothing else under one, so that its own files can never be taken for a target.
bool isOwnName(const std::string& base);

}  // namespace host
