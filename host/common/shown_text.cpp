/*
 * Escapes control bytes one at a time: a newline becomes \x0a, while bytes from 128 up, as in
 * UTF-8, pass unchanged.
 */
#include "shown_text.h"

namespace host {

std::string shown(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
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

}  // namespace host
