// The desktop front end's command line: what each option sets, and one clear error naming the
// argument for each kind of fault.
#include <gtest/gtest.h>

#include <vector>

#include "options.h"

namespace {

// Turns argument lists into a desktop::Options, or into a refusal with a message, and checks both
// results. The lists hold only the arguments, with no program name in front. Each test starts with
// an empty error string and passes it through this helper to parseOptions. An empty optional means
// the command line was refused, so the tests assert that a result is there before reading its
// fields, and print the error if it is not.
std::optional<desktop::Options> parse(const std::vector<std::string>& args, std::string& error) {
    return desktop::parseOptions(args, error);
}

TEST(DesktopOptions, DefaultsWithoutArguments) {
    std::string error;
    const auto o = parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->layout);  // as remembered, else chosen for the display
    EXPECT_FALSE(o->gap);
    // An unset layout still has to become a real one when a picture is composed, so arrangement()
    // is checked for its fallback separately from the empty field above.
    EXPECT_EQ(desktop::arrangement(*o).layout, desktop::Layout::Stacked);  // for pictures
    EXPECT_EQ(desktop::arrangement(*o).gap, 0);
    EXPECT_FALSE(o->clock);
    EXPECT_EQ(o->gapColour, 0u);
    EXPECT_TRUE(o->screenshotDir.empty());  // the pictures folder
    EXPECT_EQ(o->screenshotScale, 1);
    // The flags are joined in one expectation, so a failure tells that one of them is on but not
    // which.
    EXPECT_FALSE(o->headless || o->transcript || o->pauseOnFocusLoss || o->help || o->swapScreens ||
                 o->fullscreen || o->noSettings);
    EXPECT_TRUE(o->recordPath.empty() && o->replayPath.empty());
}

TEST(DesktopOptions, EveryOptionSetsItsField) {
    std::string error;
    // All of these go into one command line because some depend on others: --refreshes is accepted
    // only beside --headless, and --headless only beside --replay, as the refused cases below
    // show. Recording and replaying together is allowed.
    const auto o = parse({"--layout",
                          "side",
                          "--gap",
                          "12",
                          "--clock",
                          "23:59:07",
                          "--record",
                          "r.keys",
                          "--replay",
                          "p.keys",
                          "--headless",
                          "--refreshes",
                          "77",
                          "--screenshot-dir",
                          "/tmp",
                          "--transcript",
                          "--pause-on-focus-loss",
                          "--gap-colour",
                          "#40a0Ff",
                          "--swap-screens",
                          "--fullscreen",
                          "--screenshot-scale",
                          "3",
                          "--no-settings"},
                         error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->layout, desktop::Layout::Side);
    EXPECT_EQ(o->gap, 12);
    // The clock is optional too, so its presence is asserted before the three parts are read
    // through it.
    ASSERT_TRUE(o->clock);
    EXPECT_EQ(o->clock->hours, 23);
    EXPECT_EQ(o->clock->minutes, 59);
    EXPECT_EQ(o->clock->seconds, 7);
    EXPECT_EQ(o->recordPath, "r.keys");
    EXPECT_EQ(o->replayPath, "p.keys");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->refreshes, 77u);
    EXPECT_EQ(o->screenshotDir, "/tmp");
    EXPECT_TRUE(o->transcript);
    EXPECT_TRUE(o->pauseOnFocusLoss);
    // The hex digits may mix cases: '#40a0Ff' reads as 0x40A0FF, red in the highest byte.
    EXPECT_EQ(o->gapColour, 0x40A0FFu);
    EXPECT_TRUE(o->swapScreens);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->screenshotScale, 3);
    EXPECT_TRUE(o->noSettings);
}

TEST(DesktopOptions, LayoutNamesAndTheF9Cycle) {
    // The names stand in the order of the cycle, so each one's successor is the next entry. After
    // "lower", (3 + 1) % 4 gives 0 and the cycle is back at "stacked". A new layout needs its
    // place here and a new count in both the loop and the remainder.
    const char* names[] = {"stacked", "side", "upper", "lower"};
    for (int i = 0; i < 4; ++i) {
        std::string error;
        const auto o = parse({"--layout", names[i]}, error);
        ASSERT_TRUE(o) << names[i] << ": " << error;
        ASSERT_TRUE(o->layout);
        EXPECT_STREQ(desktop::layoutName(*o->layout), names[i]);
        EXPECT_STREQ(desktop::layoutName(desktop::nextLayout(*o->layout)), names[(i + 1) % 4]);
    }
}

// The ways getopt_long lets a command line be written, each giving the same options as the
// plain form.
TEST(DesktopOptions, ValuesAfterEqualsAbbreviationsAndTheEndOfOptions) {
    // The last form shortens names to prefixes that still fit one option: '--repl' can only be
    // --replay, while '--re' would also fit --record and --refreshes. '--gap' is itself the start
    // of --gap-colour, but an exact name wins. The closing '--' has nothing after it, so no
    // operand is refused.
    const std::vector<std::vector<std::string>> forms = {
        {"--layout", "side", "--gap", "12", "--replay", "p.keys", "--headless"},
        {"--layout=side", "--gap=12", "--replay=p.keys", "--headless"},
        {"--lay", "side", "--gap=12", "--repl", "p.keys", "--headl", "--"},
    };
    for (const auto& args : forms) {
        std::string error;
        const auto o = parse(args, error);
        ASSERT_TRUE(o) << args[0] << ": " << error;
        EXPECT_EQ(o->layout, desktop::Layout::Side) << args[0];
        EXPECT_EQ(o->gap, 12) << args[0];
        EXPECT_EQ(o->replayPath, "p.keys") << args[0];
        EXPECT_TRUE(o->headless) << args[0];
    }
    std::string error;
    const auto version = parse({"--version"}, error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version && !version->help);
    const auto help = parse({"-h"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
}

// One refused command line. The name becomes part of the test's name, and mentions is a piece of
// the message rather than its whole text, so the wording around it may change.
struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;  // the error names the argument at fault
};

class DesktopBadOptions : public testing::TestWithParam<BadCase> {};

TEST_P(DesktopBadOptions, AreRefusedWithAMessageNamingThem) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    // This holds even when the argument itself contains a line break, since the message writes
    // control bytes as escapes.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

// Numbers are tried just outside what is accepted, such as hour 24, or with trailing characters,
// as in '3x'. Where mentions includes the quotes, the argument must appear whole: '0' in quotes is
// not matched by a 0 inside another number. In the cluster '-hv' the known h does not hide the bad
// letter, and the message names only '-v'. In the last case the doubled backslashes look for the
// escapes as visible text, not for the bytes.
const BadCase kBadCases[] = {
    {"unknown", {"--frobnicate"}, "--frobnicate"},
    {"layout_name", {"--layout", "diagonal"}, "diagonal"},
    {"missing_value", {"--layout"}, "--layout needs a value"},
    {"gap_negative", {"--gap", "-1"}, "-1"},
    {"gap_too_wide", {"--gap", "257"}, "257"},
    {"gap_not_a_number", {"--gap", "3x"}, "3x"},
    {"clock_hour", {"--clock", "24:00:00"}, "24:00:00"},
    {"clock_form", {"--clock", "1:2:3"}, "1:2:3"},
    {"record_empty", {"--record", ""}, "--record"},
    {"headless_without_replay", {"--headless"}, "--replay"},
    {"refreshes_without_headless", {"--replay", "p.keys", "--refreshes", "10"}, "--headless"},
    {"long_run_without_headless", {"--replay", "p.keys", "--long-run"}, "--long-run goes only"},
    {"refreshes_zero", {"--replay", "p.keys", "--headless", "--refreshes", "0"}, "'0'"},
    {"value_after_equals", {"--gap=300"}, "'300'"},
    {"empty_value_after_equals", {"--replay="}, "--replay wants a non-empty value"},
    {"value_for_a_flag", {"--headless=yes"}, "--headless takes no value"},
    {"ambiguous_abbreviation", {"--re", "x.keys"}, "ambiguous argument '--re'"},
    {"option_after_the_end", {"--", "--help"}, "unknown argument '--help'"},
    {"operand", {"walk.keys"}, "unknown argument 'walk.keys'"},
    {"unknown_letter", {"-q"}, "unknown argument '-q'"},
    {"gap_colour_short", {"--gap-colour", "fff"}, "'fff'"},
    {"gap_colour_not_hex", {"--gap-colour", "#12345g"}, "'#12345g'"},
    {"picture_scale_zero", {"--screenshot-scale", "0"}, "--screenshot-scale"},
    {"picture_scale_too_large", {"--screenshot-scale", "17"}, "'17'"},
    {"ambiguous_gap", {"--ga", "3"}, "ambiguous argument '--ga'"},
    {"unknown_letter_after_a_long_option", {"--transcript", "-p"}, "unknown argument '-p'"},
    {"unknown_letter_in_a_cluster", {"-hv"}, "unknown argument '-v'"},
    {"control_bytes_escaped", {"--layout", "x\n\x1b[2J"}, "'x\\x0a\\x1b[2J'"},
};

// GoogleTest builds the test names from these strings, so they must be unique and keep to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopBadOptions, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
