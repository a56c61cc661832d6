#pragma once
// The headless runner's command line.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "command_line.h"

namespace host {

struct HeadlessOptions : CommonOptions {
    std::string keysPath;
    std::string outDir = ".";
    std::set<uint64_t> shots;
};

extern const char* const kHeadlessUsage;

// Parses the arguments after the program's name; on a fault returns nothing and sets `error` to
// one line naming the argument.
std::optional<HeadlessOptions> parseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error);

}  // namespace host
