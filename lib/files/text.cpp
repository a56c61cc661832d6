#include "text.h"

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string_view>

namespace host {

namespace {

// The length of the UTF-8 sequence of a printable character that starts at `at`, or 0 when the
// byte there starts none: a control (C0, DEL, C1 as U+0080 to U+009F) or a byte of no valid
// sequence (a stray continuation byte such as 0x9B, an overlong form, a surrogate, a code past
// U+10FFFF, a sequence cut short).
size_t printableAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return i < text.size() ? (unsigned char)text[i] : 0u; };
    const unsigned lead = byte(at);
    if (lead < 0x80) return lead >= 32 && lead != 127 ? 1 : 0;
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code <= 0x9F ? 0 : length;  // U+0080 to U+009F: the C1 controls
}

}  // namespace

std::string shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (const size_t n = printableAt(text, at)) {
            out.append(text, at, n);
            at += n;
            continue;
        }
        // One byte at a time: a C1 control in UTF-8 shows as both its bytes, \xc2\x9b.
        const unsigned char c = (unsigned char)text[at++];
        // A byte of no valid sequence that no terminal takes for a control (0xFF, say) stays.
        if (c >= 0xA0 && !(c == 0xC2 && at < text.size() && (unsigned char)text[at] >= 0x80 &&
                           (unsigned char)text[at] <= 0x9F)) {
            out += char(c);
            continue;
        }
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Appended piece by piece: the compiler's overlap warnings misjudge "'" + std::string&&.
std::string quoted(const std::string& text) {
    std::string out = "'";
    out += shown(text);
    out += '\'';
    return out;
}

std::optional<uint64_t> parseWhole(const std::string& text, uint64_t max) {
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars accepts no leading blank or sign here, and the end check refuses "12a", where it
    // stops after the 2.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v > max)
        return std::nullopt;
    return v;
}

std::string trim(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

std::string lineContent(const std::string& line) { return trim(line.substr(0, line.find('#'))); }

namespace {

// Reads the lines of `text` until `fault` returns false for a faulty one.
void readLines(const std::string& text, const LineReader& take,
               const std::function<bool(const std::string&)>& fault) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Lines ended by a carriage return alone would read as one line, faulty somewhere after
    // its start: say what is wrong instead.
    const auto cr = text.find('\r');
    if (text.find('\n') == std::string::npos && cr != std::string::npos &&
        !trim(text.substr(cr)).empty()) {
        fault(
            "line 1: the lines end in a carriage return alone (CR); end each with a line feed "
            "(LF or CR LF)");
        return;
    }
    std::istringstream in(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(kByteOrderMark.size())
                                                             : text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = lineContent(raw);
        if (line.empty()) continue;
        const std::string why = take(line);
        if (!why.empty() && !fault("line " + std::to_string(number) + ": " + why)) return;
    }
}

}  // namespace

bool parseLines(const std::string& text, const LineReader& take, std::string& error) {
    bool good = true;
    readLines(text, take, [&](const std::string& why) {
        error = why;
        // Assigns and returns false at once, which ends the reading at the first fault.
        return good = false;
    });
    return good;
}

std::vector<std::string> parseAllLines(const std::string& text, const LineReader& take) {
    std::vector<std::string> faults;
    readLines(text, take, [&](const std::string& why) {
        faults.push_back(why);
        return true;
    });
    return faults;
}

}  // namespace host
