/*
 * Each lookup builds on the one before: configFolder extends configHome, which falls back on
 * homeFolder, and an empty string passes up through them to mean no place was found.
 */
#include "config_folder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "text.h"

namespace desktop {

std::string homeFolder(std::string* why) {
    const char* home = std::getenv("HOME");
    std::string fault;
    struct stat st {};
    // A null or empty HOME must be caught first, since the next test reads its first character.
    if (!home || !*home)
        fault = "HOME is not set";
    else if (home[0] != '/')
        fault = "HOME ('" + host::shown(home) + "') is not an absolute path";
    else if (stat(home, &st) != 0 || !S_ISDIR(st.st_mode))
        fault = "HOME ('" + host::shown(home) + "') is not an existing folder";
    if (why) *why = fault;
    // No fault means `home` passed the null test, so building a string from it is sound.
    return fault.empty() ? home : "";
}

std::string configHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only the leading slash is tested; unlike HOME, this folder need not exist yet.
    if (xdg && xdg[0] == '/') return xdg;
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config";
}

std::string configFolder() {
    const std::string folder = configHome();
    return folder.empty() ? "" : folder + "/plinthwaveorchid";
}

void reportSkippedLines(const std::string& file, const std::vector<std::string>& faults) {
    constexpr size_t kShownFaults = 5;
    for (size_t i = 0; i < faults.size() && i < kShownFaults; ++i)
        std::fprintf(stderr, "plinthwaveorchid: %s: %s; the line is skipped\n", file.c_str(),
                     faults[i].c_str());
    // With 7 faults, 5 are printed above and this reports 2 more.
    if (faults.size() > kShownFaults)
        std::fprintf(stderr, "plinthwaveorchid: %s: ... and %zu more faulty lines, skipped too\n",
                     file.c_str(), faults.size() - kShownFaults);
}

}  // namespace desktop
