// The golden pictures: runs the headless runner for each case of a list and compares the
// picture it writes with the stored one, pixel by pixel. On a difference it writes the actual
// picture and a difference picture to the work directory and names them; with --update it
// rewrites the stored pictures instead.
//
//   golden-check --runner BIN --cases FILE --work DIR [--update] [NAME...]
//
// Exit code 0 when every case named (all, when none is) matches or was rewritten, 1 when one
// differs, 2 on a fault in the arguments, the list or a run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture_file.h"

// POSIX leaves this declaration to the program; runCase passes it on so that the runner inherits
// the environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// An empty clock means the list gave none, and the runner then gets no --clock. The refresh is the
// one whose picture is compared.
struct Case {
    std::string name, script, clock;
    unsigned long refresh;
};

// Never returns, so callers use their results afterwards without another test. Code 2 keeps a
// fault apart from a picture that differs, which gives 1.
[[noreturn]] void fault(const std::string& message) {
    std::fprintf(stderr, "golden-check: %s\n", message.c_str());
    std::exit(2);
}

// An empty string is refused too, not only one with a character outside the set.
bool onlyOf(const std::string& s, const char* allowed) {
    return !s.empty() && s.find_first_not_of(allowed) == std::string::npos;
}

// The list: one case a line, "name script refresh [clock]"; '#' starts a comment. Names and
// scripts are plain file names in the list's directory.
std::vector<Case> readCases(const fs::path& path) {
    constexpr uintmax_t kMaxListBytes = 64 << 10;
    std::error_code ec;
    // On an error file_size gives the largest uintmax_t, which is over the limit, so an unreadable
    // size is refused as well.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxListBytes)
        fault("'" + path.string() + "' is not a case list");
    std::ifstream in(path);
    std::vector<Case> cases;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line. Blank and comment lines
        // are skipped below but still counted, so the reported line numbers match the file.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.empty()) continue;
        const auto where = path.string() + ":" + std::to_string(number) + ": ";
        if (f.size() < 3 || f.size() > 4) fault(where + "want 'name script refresh [clock]'");
        if (!onlyOf(f[0], "abcdefghijklmnopqrstuvwxyz0123456789-"))
            fault(where + "a name is lower-case letters, digits and '-'");
        // Fields read with >> are never empty, so the first character exists. Refusing '/' and a
        // leading '.' keeps the script in the list's directory and rules out "..".
        if (f[1].find('/') != std::string::npos || f[1][0] == '.')
            fault(where + "the script is a file beside the list");
        // Eight digits at most keep stoul, and the refresh + 1 in runCase, from overflowing.
        if (!onlyOf(f[2], "0123456789") || f[2].size() > 8)
            fault(where + "the refresh is a whole number below 100000000");
        if (f.size() == 4 && !onlyOf(f[3], "0123456789:")) fault(where + "the clock is HH:MM:SS");
        cases.push_back({f[0], f[1], f.size() == 4 ? f[3] : "", std::stoul(f[2])});
    }
    return cases;
}

// Runs the runner for `c`, writing its picture into `dir`; returns the picture's path.
fs::path runCase(const std::string& runner, const fs::path& listDir, const Case& c,
                 const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path shot = dir / ("refresh-" + std::to_string(c.refresh) + ".png");
    // A picture left from an earlier run must not pass for this run's if the runner writes none.
    fs::remove(shot);
    // The run goes one refresh beyond the number pictured: for refresh 120 the runner gets
    // --refreshes 121 and --shot 120.
    std::vector<std::string> args = {runner,
                                     "--keys",
                                     (listDir / c.script).string(),
                                     "--refreshes",
                                     std::to_string(c.refresh + 1),
                                     "--shot",
                                     std::to_string(c.refresh),
                                     "--out",
                                     dir.string()};
    if (!c.clock.empty()) args.insert(args.end(), {"--clock", c.clock});
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must be complete by now and stay
    // unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Drops the runner's standard output; its standard error still reaches the caller.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // posix_spawn takes the runner as a path and does not search PATH for it.
    const int spawned = posix_spawn(&pid, runner.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: pid is usable only after a successful spawn, and the exit status only
    // after a normal exit. A runner killed by a signal therefore counts as failed.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        fault(c.name + ": the runner '" + runner + "' failed");
    return shot;
}

golden::Picture load(const fs::path& path) {
    std::string error;
    auto picture = golden::readPicture(path.string(), error);
    if (!picture) fault(error);
    return *picture;
}

void store(const fs::path& path, const golden::Picture& picture) {
    std::string error;
    if (!golden::writePicture(path.string(), picture, error)) fault(error);
}

std::string rgbAt(const golden::Picture& p, int x, int y) {
    // Room for '#', six hex digits and the closing NUL.
    char text[8];
    // Pixels lie row by row, three bytes each, so x 2, y 1 starts at byte 3 * (kWidth + 2).
    const uint8_t* c = &p.rgb[3 * (size_t(y) * golden::kWidth + x)];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
    return text;
}

// Checks or rewrites one case; false when its picture differs from the stored one.
bool check(const std::string& runner, const fs::path& listDir, const fs::path& work, const Case& c,
           bool update) {
    const golden::Picture actual = load(runCase(runner, listDir, c, work / c.name));
    const fs::path expectedPath = listDir / (c.name + ".png");
    const fs::path actualPath = work / (c.name + ".actual.png");
    const fs::path diffPath = work / (c.name + ".diff.png");
    // Clearing both files first means that any found afterwards belong to this run.
    fs::remove(actualPath);
    fs::remove(diffPath);
    const bool stored = fs::exists(expectedPath);
    if (update) {
        // Pixels decide, not file bytes, so a stored picture that already matches is left
        // untouched. Testing stored first avoids loading a file that is not there.
        const bool same = stored && golden::compare(load(expectedPath), actual).pixels == 0;
        if (!same) store(expectedPath, actual);
        std::printf("%s: %s %s\n", c.name.c_str(), same ? "unchanged" : "rewrote",
                    expectedPath.c_str());
        return true;
    }
    // A missing stored picture counts as a difference. The actual picture is kept for inspection,
    // but there is nothing to make a difference picture from.
    if (!stored) {
        store(actualPath, actual);
        std::printf("%s: no stored picture %s\n  actual:     %s\n", c.name.c_str(),
                    expectedPath.c_str(), actualPath.c_str());
        return false;
    }
    const golden::Picture expected = load(expectedPath);
    const golden::Difference d = golden::compare(expected, actual);
    if (d.pixels == 0) {
        std::printf("%s: same as %s\n", c.name.c_str(), expectedPath.c_str());
        return true;
    }
    store(actualPath, actual);
    store(diffPath, golden::differencePicture(expected, actual));
    std::printf(
        "%s: %d of %d pixels differ; the first at x %d, y %d: %s expected, %s seen\n"
        "  expected:   %s\n  actual:     %s\n  difference: %s (differing pixels in magenta)\n",
        c.name.c_str(), d.pixels, golden::kWidth * golden::kHeight, d.firstX, d.firstY,
        rgbAt(expected, d.firstX, d.firstY).c_str(), rgbAt(actual, d.firstX, d.firstY).c_str(),
        expectedPath.c_str(), actualPath.c_str(), diffPath.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string runner, list, work;
    bool update = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Picks the string the option fills, or null for a flag or a case name. An option given
        // twice keeps its last value.
        std::string* value = arg == "--runner"  ? &runner
                             : arg == "--cases" ? &list
                             : arg == "--work"  ? &work
                                                : nullptr;
        if (value) {
            if (++i == argc) fault(arg + " needs a value");
            *value = argv[i];
        } else if (arg == "--update") {
            update = true;
        } else if (arg.starts_with("-")) {
            fault("unknown option '" + arg + "'");
        } else {
            names.push_back(arg);
        }
    }
    if (runner.empty() || list.empty() || work.empty())
        fault("usage: golden-check --runner BIN --cases FILE --work DIR [--update] [NAME...]");

    const std::vector<Case> cases = readCases(list);
    // All names are checked before the first run, so a misspelt one stops the program before
    // --update has rewritten anything.
    for (const auto& name : names) {
        bool known = false;
        for (const auto& c : cases) known |= c.name == name;
        if (!known) fault("no case '" + name + "' in '" + list + "'");
    }
    // For a bare file name this is empty, and the paths built from it are then relative to the
    // current directory.
    const fs::path listDir = fs::path(list).parent_path();
    bool allSame = true;
    for (const auto& c : cases) {
        bool wanted = names.empty();
        for (const auto& name : names) wanted |= c.name == name;
        // The cases run in list order, and a difference does not stop the later ones. A case named
        // twice still runs once.
        if (wanted) allSame &= check(runner, listDir, work, c, update);
    }
    return allSame ? 0 : 1;
}
