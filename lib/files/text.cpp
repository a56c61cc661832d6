/*
 * Makes text fit to print in messages and reads numbers and line-based text. Both line parsers run
 * on readLines, which strips comments and blanks, hands what is left to the caller's reader and
 * passes any complaint to a callback. The callback's answer decides whether reading ends at the
 * first fault or goes on to gather them all.
 */
#include "text.h"

#include <charconv>
#include <sstream>
#include <string_view>

namespace host {

std::string shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass unchanged, so UTF-8 stays readable; a line feed (10) becomes
        // \x0a.
        if (c >= 32 && c != 127) {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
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

namespace {

// Reads the lines of `text` until `fault` returns false for a faulty one.
void readLines(const std::string& text, const LineReader& take,
               const std::function<bool(const std::string&)>& fault) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Lines ended by a carriage return alone would read as one line, faulty somewhere after
    // its start: say what is wrong instead.
    const auto cr = text.find('\r');
    // A lone carriage return that ends the text is accepted, since trim leaves nothing after it.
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
    // The count also advances over skipped lines, so the number matches the line in the text.
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = trim(raw.substr(0, raw.find('#')));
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
