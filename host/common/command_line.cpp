/*
 * Turns a table of Option entries into getopt_long's inputs, runs it over the arguments and hands
 * each value to the entry's take function. Parsing stops at the first fault, so the options before
 * it have already written their targets. The functions that build options return entries whose
 * lambdas refer to the caller's variables, which must outlive the parse.
 */
#include "command_line.h"

#include <getopt.h>

#include <cstdio>

#include "keyscript.h"
#include "text.h"
#include "version.h"

namespace host {
namespace {

constexpr int kLongOnly = 256;  // getopt_long's value for the first option without a letter

// The letter serves for both forms, so -h and --help find the same entry. An option without a
// letter gets 256 plus its index, clear of any letter: --version, at index 1 of commonOptions,
// gets 257.
int valueOf(const std::vector<Option>& options, size_t index) {
    return options[index].letter ? options[index].letter : kLongOnly + int(index);
}

const Option* optionWithValue(const std::vector<Option>& options, int value) {
    for (size_t i = 0; i < options.size(); ++i)
        if (valueOf(options, i) == value) return &options[i];
    return nullptr;
}

// Why getopt_long refused a long option: unknown, or an abbreviation of several.
std::string unknownLongOption(const std::string& arg, const std::vector<Option>& options) {
    // For "--re=5" the '=' is at 4, so two characters are taken: "re". Without an '=', npos - 2 is
    // still longer than any argument and the rest is taken.
    const std::string name = arg.substr(2, arg.find('=') - 2);
    std::string candidates;
    int count = 0;
    // An empty name, as in "--=x", would be a prefix of every option, so it is kept from matching.
    for (const Option& o : options)
        if (!name.empty() && std::string(o.name).rfind(name, 0) == 0) {
            candidates += std::string(count++ ? ", --" : "--") + o.name;
        }
    if (count > 1) return "ambiguous argument '" + shown(arg) + "' (" + candidates + ")";
    return "unknown argument '" + shown(arg) + "'";
}

}  // namespace

std::string parseCommandLine(const std::vector<std::string>& args,
                             const std::vector<Option>& options) {
    std::vector<std::string> words = {"program"};
    words.insert(words.end(), args.begin(), args.end());
    // getopt_long wants writable, null-terminated argv entries and skips the first as the
    // program's name. The pointers lead into the strings of `words`, which must not grow or change
    // from here on.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::string letters = "+:";  // stop at the first operand; report a missing value as ':'
    std::vector<option> longs;
    for (size_t i = 0; i < options.size(); ++i) {
        const Option& o = options[i];
        longs.push_back(
            {o.name, o.takesValue ? required_argument : no_argument, nullptr, valueOf(options, i)});
        if (o.letter) letters += std::string(1, o.letter) + (o.takesValue ? ":" : "");
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    const int argc = int(words.size());
    // In glibc, 0 rather than 1 also resets the hidden scan state, such as a place inside a letter
    // cluster left by a parse that returned early.
    optind = 0;  // start afresh, as at the first call
    opterr = 0;  // the messages are ours
    for (;;) {
        const int c = getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        // optopt holds the value of the option that lacks its argument, so the message can give
        // the long name.
        if (c == ':')
            return "--" + std::string(optionWithValue(options, optopt)->name) + " needs a value";
        if (c == '?') {
            // An unknown long option (optind has passed it), a value given to a long option
            // that takes none, or an unknown letter, perhaps within a cluster such as "-hx".
            if (optopt == 0) return unknownLongOption(argv[optind - 1], options);
            if (const Option* o = optionWithValue(options, optopt))
                return "--" + std::string(o->name) + " takes no value";
            return "unknown argument '-" + shown(std::string(1, char(optopt))) + "'";
        }
        const Option* o = optionWithValue(options, c);
        const std::string fault = o->take(o->takesValue ? optarg : "");
        if (!fault.empty()) return fault;
    }
    // The scan ends at the first operand or after "--", so anything left from optind on is an
    // operand.
    if (optind < argc) return "unknown argument '" + shown(argv[optind]) + "'";
    return "";
}

std::vector<Option> commonOptions(CommonOptions& into) {
    return {
        {"help", 'h', false,
         [&into](const std::string&) {
             into.help = true;
             return std::string();
         }},
        {"version", 0, false,
         [&into](const std::string&) {
             into.version = true;
             return std::string();
         }},
        {"clock", 0, true,
         [&into](const std::string& value) {
             into.clock = parseClock(value);
             return into.clock ? "" : "--clock wants HH:MM:SS, got '" + shown(value) + "'";
         }},
        wholeOption("refreshes", 1, kMaxRefreshes, [&into](uint64_t n) { into.refreshes = n; }),
        flagOption("long-run", into.longRun),
    };
}

Option wholeOption(const char* name, uint64_t least, uint64_t most,
                   std::function<void(uint64_t)> take) {
    // The bounds and `take` are copied because the lambda runs after this function has returned.
    // Only the pointer of `name` is copied, so it must lead to lasting text such as a literal.
    return {name, 0, true, [=](const std::string& value) {
                const auto n = parseWhole(value, most);
                if (n && *n >= least) {
                    take(*n);
                    return std::string();
                }
                return "--" + std::string(name) + " wants a whole number from " +
                       std::to_string(least) + " to " + std::to_string(most) + ", got '" +
                       shown(value) + "'";
            }};
}

Option pathOption(const char* name, std::string& into) {
    return {name, 0, true, [name, &into](const std::string& value) {
                // The target is written before the check, so after a refusal it holds the empty
                // value.
                into = value;
                return value.empty() ? "--" + std::string(name) + " wants a non-empty value" : "";
            }};
}

Option flagOption(const char* name, bool& into) {
    return {name, 0, false, [&into](const std::string&) {
                into = true;
                return std::string();
            }};
}

std::string versionLine(const std::string& program) {
    // The macro must be a string literal, since it is joined to the " " before it at compile time.
    return program + " " PLINTHWAVEORCHID_VERSION;
}

int usageError(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), message.c_str());
    return 2;
}

}  // namespace host
