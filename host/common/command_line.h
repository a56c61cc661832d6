#pragma once
// The front ends' command lines, read with getopt_long: long options as "--name value" or
// "--name=value", unambiguous abbreviations, "--" to end the options. The programs take no
// operands, so any argument that is not an option is refused. Every message quotes outside text
// with control bytes escaped and fits on one line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device.h"

namespace host {

struct Option {
    const char* name;  // the long name, without "--"
    char letter;       // a short form such as 'h', or 0
    bool takesValue;
    // Takes the option's value ("" for an option without one); returns "" when it is good, else
    // the whole message.
    std::function<std::string(const std::string& value)> take;
};

// Reads the arguments after the program's name. Returns "" when every argument was taken, else
// what is wrong with the first faulty one.
std::string parseCommandLine(const std::vector<std::string>& args,
                             const std::vector<Option>& options);

// What both front ends read alike.
struct CommonOptions {
    bool help = false;
    bool version = false;
    std::optional<nds::ClockTime> clock;
    std::optional<uint64_t> refreshes;
    bool longRun = false;  // a run longer than kLongRun refreshes is asked for
};

// --help (-h), --version, --clock HH:MM:SS, --refreshes N and --long-run, filling `into`.
std::vector<Option> commonOptions(CommonOptions& into);
// An option whose value is a whole number from `least` to `most`, handed to `take`; any other
// value is refused with a message that names the bounds.
Option wholeOption(const char* name, uint64_t least, uint64_t most,
                   std::function<void(uint64_t)> take);
// An option whose value is a path, refused when empty.
Option pathOption(const char* name, std::string& into);
// An option without a value that sets `into`.
Option flagOption(const char* name, bool& into);

// "PROGRAM X.Y.Z", the version the build was made from.
std::string versionLine(const std::string& program);

// Prints "PROGRAM: MESSAGE (see --help)" on stderr; returns 2, the exit code for bad input.
int usageError(const std::string& program, const std::string& message);

}  // namespace host
