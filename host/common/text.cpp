/*
 * Cleans text for messages and splits it into lines for parsers, which get each line without its
 * comment and outer blanks.
 */
#include "text.h"

#include <sstream>

namespace host {

std::string shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, since a negative char would fail the test below and index outside kHex.
    for (unsigned char c : text) {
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

std::string trim(const std::string& text) {
    const auto b = text.find_first_not_of(" \t\r");
    // Without this, substr would throw on a blank string.
    if (b == std::string::npos) return "";
    const auto e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

bool parseLines(const std::string& text, const std::function<std::string(const std::string&)>& take,
                std::string& error) {
    std::istringstream in(text);
    std::string raw;
    // Skipped lines count too, so the number in an error matches the file.
    for (int number = 1; std::getline(in, raw); ++number) {
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const std::string fault = take(line);
        if (!fault.empty()) {
            error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
    }
    return true;
}

}  // namespace host
