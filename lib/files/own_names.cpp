/*
 * Builds the names of files that stand beside a written file, and recognises them again. Both
 * builders share one helper, which holds the result to 255 bytes by trading the end of a long name
 * for a hash. Recognition goes by form alone and never touches the disk.
 */
#include "own_names.h"

#include <cstdint>
#include <string_view>

namespace host {
namespace {

constexpr size_t kLongestName = 255;  // bytes, as Linux's file systems allow
constexpr std::string_view kLock = ".lock", kTemporary = ".tmp-";

// FNV-1a, 64 bits: any change of the name changes it, and nothing here needs more.
std::string hashOf(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit back, so leading zeros stay and the hash is 16 characters long
    // for any name.
    for (int i = 15; i >= 0; --i, h >>= 4) out[size_t(i)] = kHex[h & 15];
    return out;
}

// Built piece by piece: GCC's overlap warnings misjudge "." + std::string&& at -O3.
std::string sideName(const std::string& base, const std::string& suffix) {
    std::string name = ".";
    if (1 + base.size() + suffix.size() <= kLongestName) {
        name += base;
    } else {
        const std::string hash = "~" + hashOf(base);
        // With ".lock" this keeps 255 - 1 - 17 - 5 = 232 bytes of the name, and the result is
        // exactly 255.
        name.append(base, 0, kLongestName - 1 - hash.size() - suffix.size());
        name += hash;
    }
    name += suffix;
    return name;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string lockName(const std::string& base) { return sideName(base, std::string(kLock)); }

std::string temporaryName(const std::string& base, int slot) {
    return sideName(base, std::string(kTemporary) + std::to_string(slot));
}

bool isOwnName(const std::string& base) {
    const std::string_view name = base;
    if (name.size() < 2 || name[0] != '.') return false;
    // At least one byte must stand between the dot and the suffix: "..lock" is refused, ".a.lock"
    // passes.
    if (name.size() > 1 + kLock.size() && endsWith(name, kLock)) return true;
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
        const std::string end = std::string(kTemporary) + std::to_string(slot);
        if (name.size() > 1 + end.size() && endsWith(name, end)) return true;
    }
    return false;
}

}  // namespace host
