#pragma once
// Text from outside (an argument, a line of a file) as it may stand in a one-line message.
#include <string>

namespace host {

// `text` with control bytes and DEL written as \xNN, so that it cannot end the line or steer
// the terminal.
std::string shown(const std::string& text);

}  // namespace host
