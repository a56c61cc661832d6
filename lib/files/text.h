#pragma once
// Reading text from outside (arguments, key scripts, the keys file) and quoting it in messages.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// `text` with control bytes written as \xNN, so that it cannot end the line of a message or steer
// the terminal: the C0 controls, DEL, the C1 controls as UTF-8 (U+0080 to U+009F, both bytes)
// and every byte from 0x80 to 0x9F that is not inside a valid UTF-8 sequence (a lone 0x9B is a
// C1 control to a terminal that reads bytes). Valid UTF-8 text is kept as it is, and so are
// other bytes of no valid sequence (0xFF), which steer no terminal.
std::string shown(const std::string& text);
// `text` shown and put between single quotes, as messages name a path or an argument.
std::string quoted(const std::string& text);

// `text` as a whole number from 0 to `max` in decimal digits only, or nothing.
std::optional<uint64_t> parseWhole(const std::string& text, uint64_t max);

// `text` without the spaces, tabs and carriage returns around it.
std::string trim(const std::string& text);

// A line as parseLines hands it over: without its comment ('#' to the end of the line) and the
// blanks around it.
std::string lineContent(const std::string& line);

using LineReader = std::function<std::string(const std::string& line)>;

// Hands each line of `text` to `take`, without its comment ('#' to the end of the line) and the
// blanks around it; empty lines and a UTF-8 byte-order mark at the start are skipped. `take`
// returns "" to go on, or what is wrong with the line: then `error` becomes "line N: " and that,
// and parseLines returns false. Text whose lines end in a carriage return alone is refused as
// such, at line 1.
bool parseLines(const std::string& text, const LineReader& take, std::string& error);
// The same, reading every line: returns the faults, each as "line N: ...", in order.
std::vector<std::string> parseAllLines(const std::string& text, const LineReader& take);

}  // namespace host
