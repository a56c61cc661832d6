// Properties of the item description catalogue: every entry must fit the
// 32-column console, stay inside the font's character set and read as a
// description of something that is not the kitten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "messages.h"

namespace {

// Measures the catalogue held in messages, both entry by entry and as a whole. allMessages()
// gathers the non-null entries as views, and the tests judge those views with small text helpers:
// a word splitter, a prefix test, a sentence test and a simulation of the console's word wrap. The
// wrap simulation is first checked against hand-counted cases, because later tests rely on its
// line counts. Statistical properties go through countIf() and a table of expected counts with
// tolerances, so a few entries can be reworded without breaking them. The catalogue is shared and
// read without being changed, so the tests can run in any order.
constexpr std::size_t kMessageCount = 252;

// Number of console lines the text occupies when word-wrapped the way the
// game prints it: a break is made before the word that would bring the
// column count to 32.
int consoleLines(std::string_view text) {
    // Each pass of the outer loop takes one piece, which is a word together with the space before
    // it; the first word has no such space. Empty text makes no pass and counts as one line.
    std::size_t idx = 0;
    std::size_t columnCount = 0;
    int breaks = 0;
    while (idx < text.size()) {
        std::size_t lookahead = idx;
        // The do-while steps over the character at idx before it looks for a space. Without that,
        // a piece that starts on its own separating space would have length zero and the outer
        // loop would never advance.
        do {
            ++lookahead;
            ++columnCount;
        } while (lookahead < text.size() && text[lookahead] != ' ');
        // "A patch of mushrooms grows here." reaches 26 columns after "grows", and " here." brings
        // it to 32, so the break falls before "here." and the text takes two lines. The new line
        // starts with the length of that piece, its space included, which is why later lines have
        // one column less for words.
        if (columnCount >= 32) {
            ++breaks;
            columnCount = lookahead - idx;
        }
        idx = lookahead;
    }
    // Breaks separate lines, so there is one more line than breaks. A word too long for a line is
    // not split here and adds one break at most.
    return breaks + 1;
}

// Splits on runs of spaces, so a double space gives no empty word and punctuation stays attached
// to its word. The results are views into text and stay valid just as long as the characters
// behind it.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        // Reached when what is left is nothing but spaces; text made of spaces alone therefore
        // gives an empty list.
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        pos = end;
    }
    return out;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps the length, so a text shorter than the prefix compares unequal instead of
    // reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}

// Looks for a sentence end inside the text: a stop, an optional closing double quote, then a
// space. The final stop has no space after it and does not count, so "Stop. Go." is true and
// "Stop." is false. An abbreviation or an ellipsis followed by a space also counts as a sentence
// end.
bool hasTwoSentences(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c != '.' && c != '!' && c != '?') {
            continue;
        }
        std::size_t next = i + 1;
        if (text[next] == '"') {
            ++next;
        }
        if (next < text.size() && text[next] == ' ') {
            return true;
        }
    }
    return false;
}

// Leaves out null entries, since building a string_view from a null pointer is undefined.
// HasExactly252Entries reports those separately, and positions in this list match table indices as
// long as there are none.
std::vector<std::string_view> allMessages() {
    std::vector<std::string_view> out;
    for (const char* message : messages) {
        if (message != nullptr) {
            out.emplace_back(message);
        }
    }
    return out;
}

// Counts entries that satisfy the predicate, not occurrences within an entry: a message with four
// double quotes adds one.
template <typename Predicate>
int countIf(Predicate predicate) {
    const std::vector<std::string_view> all = allMessages();
    return static_cast<int>(std::count_if(all.begin(), all.end(), predicate));
}

// --- the wrap rule itself -------------------------------------------------

struct WrapCase {
    std::string text;
    int lines;
};

// Googletest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const WrapCase& wrap, std::ostream* os) { *os << '"' << wrap.text << '"'; }

class ConsoleLinesTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ConsoleLinesTest, CountsWrappedLines) {
    EXPECT_EQ(consoleLines(GetParam().text), GetParam().lines) << GetParam().text;
}

// The sign text shows two breaks: "this" would bring the first line to exactly 32 columns, and
// "pointing" does the same to the second. The remaining piece ends at column 29, so the total is
// three lines.
INSTANTIATE_TEST_SUITE_P(
    WrapRule, ConsoleLinesTest,
    ::testing::Values(WrapCase{"Just a pincushion.", 1},
                      WrapCase{"A patch of mushrooms grows here.", 2},
                      WrapCase{"A geyser sprays water high into the air.", 2},
                      // The first line holds at most 31 characters.
                      WrapCase{std::string(31, 'a'), 1}, WrapCase{std::string(31, 'a') + " b", 2},
                      // Later lines hold at most 30 characters after the separating space.
                      WrapCase{std::string(31, 'a') + " " + std::string(30, 'b'), 2},
                      WrapCase{std::string(31, 'a') + " " + std::string(29, 'b') + " c", 3},
                      WrapCase{std::string(31, 'a') + " " + std::string(29, 'b') + " " +
                                   std::string(29, 'c') + " d",
                               4},
                      WrapCase{
                          "It's a sign reading \"Kitten this way,\" with arrows pointing in every "
                          "direction.",
                          3}));

// --- properties of every entry --------------------------------------------

TEST(Messages, HasExactly252Entries) {
    // Has to be an ASSERT: the loop below indexes up to kMessageCount and would run past a shorter
    // table.
    ASSERT_EQ(std::size(messages), kMessageCount);
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        EXPECT_NE(messages[i], nullptr) << "entry " << i << " is missing";
    }
}

TEST(Messages, AreAllDistinct) {
    const std::vector<std::string_view> all = allMessages();
    // string_view compares characters rather than addresses, so two separate literals with the
    // same text collapse into one and make the set smaller.
    const std::set<std::string_view> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size());
}

TEST(Messages, EachEntryFitsTheConsole) {
    for (std::string_view message : allMessages()) {
        SCOPED_TRACE(std::string(message));
        EXPECT_GE(message.size(), 11u);
        EXPECT_LE(message.size(), 86u);
        for (char c : message) {
            // The range leaves out the braces, the bar and the tilde, and also bytes above 0x7F,
            // whether char is signed or not. The backslash and the percent sign lie inside it, so
            // they need checks of their own.
            EXPECT_TRUE(c >= ' ' && c <= 'z') << "character code " << static_cast<int>(c);
            EXPECT_NE(c, '\\');
            EXPECT_NE(c, '%');
        }
        // front() and back() are undefined on an empty view, and the length check above is an
        // EXPECT that lets the test go on.
        ASSERT_FALSE(message.empty());
        EXPECT_NE(message.front(), ' ');
        EXPECT_NE(message.back(), ' ');
        const std::vector<std::string_view> parts = words(message);
        ASSERT_FALSE(parts.empty());
        EXPECT_LE(parts.front().size(), 12u) << "first word: " << parts.front();
        for (std::string_view word : parts) {
            EXPECT_LE(word.size(), 22u) << "word: " << word;
        }
        EXPECT_LE(consoleLines(message), 3);
    }
}

TEST(Messages, ContainTheClassicFinds) {
    const std::vector<std::string_view> all = allMessages();
    for (std::string_view wanted :
         {"That's just an old tin can.", "Just a pincushion.", "It's a rotten old shoe.",
          "A patch of mushrooms grows here.", "A geyser sprays water high into the air."}) {
        EXPECT_NE(std::find(all.begin(), all.end(), wanted), all.end()) << wanted;
    }
}

TEST(Messages, NoneAnnouncesTheKitten) {
    // The claims must be written in lower case, because they are searched for in the lowered text.
    const std::vector<std::string> claims = {"you found the kitten",
                                             "you found kitten",
                                             "you've found the kitten",
                                             "you have found the kitten",
                                             "it's the kitten",
                                             "it is the kitten",
                                             "this is the kitten",
                                             "here is the kitten",
                                             "here's the kitten",
                                             "kitten found!",
                                             "you win",
                                             "you are reunited"};
    for (std::string_view message : allMessages()) {
        const std::string text = lowered(message);
        for (const std::string& claim : claims) {
            EXPECT_EQ(text.find(claim), std::string::npos)
                << '"' << message << "\" contains \"" << claim << '"';
        }
    }
}

TEST(Messages, TwoSpacesOnlyAfterAFullStopInExactlyTwoEntries) {
    int withDoubleSpace = 0;
    for (std::string_view message : allMessages()) {
        std::size_t pos = message.find("  ");
        if (pos == std::string_view::npos) {
            continue;
        }
        ++withDoubleSpace;
        // Restarting at pos + 1 also catches three spaces in a row: the second match then has a
        // space before it instead of a full stop and fails.
        for (; pos != std::string_view::npos; pos = message.find("  ", pos + 1)) {
            // Protects the pos - 1 below from wrapping round when a message starts with two
            // spaces.
            ASSERT_GT(pos, 0u);
            EXPECT_EQ(message[pos - 1], '.') << message;
        }
    }
    EXPECT_EQ(withDoubleSpace, 2);
}

// --- the overall mix ------------------------------------------------------

struct MixCase {
    const char* name;
    // A plain function pointer, so entries can be template instances or lambdas that capture
    // nothing.
    int (*measure)();
    int expected;
    int tolerance;
};

void PrintTo(const MixCase& mix, std::ostream* os) { *os << mix.name; }

class MessageMixTest : public ::testing::TestWithParam<MixCase> {};

TEST_P(MessageMixTest, StaysCloseToTheIntendedMix) {
    const MixCase& mix = GetParam();
    const int measured = mix.measure();
    // The band includes both ends: 13 with a tolerance of 5 accepts 8 to 18.
    EXPECT_GE(measured, mix.expected - mix.tolerance) << mix.name;
    EXPECT_LE(measured, mix.expected + mix.tolerance) << mix.name;
}

template <std::size_t Low, std::size_t High>
int lengthsBetween() {
    return countIf([](std::string_view m) { return m.size() >= Low && m.size() <= High; });
}

template <int Lines>
int wrappingTo() {
    return countIf([](std::string_view m) { return consoleLines(m) == Lines; });
}

// The length bands do not overlap and their expected counts add up to 252, as do the three line
// counts, so a change to one figure needs a matching change in another. The remaining rows overlap
// freely. The prefixes end in a space so that "A " does not match a longer word such as "All".
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MessageMixTest,
    ::testing::Values(
        MixCase{"length 10-19", &lengthsBetween<10, 19>, 13, 5},
        MixCase{"length 20-29", &lengthsBetween<20, 29>, 38, 5},
        MixCase{"length 30-39", &lengthsBetween<30, 39>, 63, 5},
        MixCase{"length 40-49", &lengthsBetween<40, 49>, 50, 5},
        MixCase{"length 50-59", &lengthsBetween<50, 59>, 42, 5},
        MixCase{"length 60-69", &lengthsBetween<60, 69>, 32, 5},
        MixCase{"length 70-79", &lengthsBetween<70, 79>, 12, 5},
        MixCase{"length 80-86", &lengthsBetween<80, 86>, 2, 2},
        MixCase{"one line", &wrappingTo<1>, 61, 5}, MixCase{"two lines", &wrappingTo<2>, 141, 5},
        MixCase{"three lines", &wrappingTo<3>, 50, 5},
        MixCase{"double quotes",
                [] {
                    return countIf(
                        [](std::string_view m) { return m.find('"') != std::string_view::npos; });
                },
                37, 5},
        MixCase{"apostrophes",
                [] {
                    return countIf(
                        [](std::string_view m) { return m.find('\'') != std::string_view::npos; });
                },
                104, 5},
        MixCase{"two or more sentences", [] { return countIf(hasTwoSentences); }, 73, 5},
        MixCase{"begins It's",
                [] { return countIf([](std::string_view m) { return startsWith(m, "It's "); }); },
                70, 5},
        MixCase{"begins A or An",
                [] {
                    return countIf([](std::string_view m) {
                        return startsWith(m, "A ") || startsWith(m, "An ");
                    });
                },
                74, 5}));

TEST(MessageMix, MeanLengthIsModerate) {
    const std::vector<std::string_view> all = allMessages();
    // Keeps the division below from having a zero divisor.
    ASSERT_FALSE(all.empty());
    std::size_t total = 0;
    for (std::string_view message : all) {
        total += message.size();
    }
    const double mean = static_cast<double>(total) / static_cast<double>(all.size());
    EXPECT_GE(mean, 40.0);
    EXPECT_LE(mean, 47.0);
}

TEST(MessageMix, NearlyAllEndLikeSentences) {
    // back() needs a non-empty message. A closing double quote is accepted whatever comes before
    // it, and five of the 252 entries may end in some other way.
    const int ended = countIf([](std::string_view m) {
        const char last = m.back();
        return last == '.' || last == '!' || last == '?' || last == '"';
    });
    EXPECT_GE(ended, static_cast<int>(kMessageCount) - 5);
}

TEST(MessageMix, OtherOpeningsAreMostlyThisJustYouOrThe) {
    int others = 0;
    int familiar = 0;
    for (std::string_view message : allMessages()) {
        if (startsWith(message, "It's ") || startsWith(message, "A ") ||
            startsWith(message, "An ")) {
            continue;
        }
        ++others;
        // Compares the whole first word, so "There" is not taken for "The", and a word with a
        // quote in front of it does not match. front() relies on the message having at least one
        // word.
        const std::string_view first = words(message).front();
        if (first == "This" || first == "Just" || first == "You" || first == "You've" ||
            first == "The") {
            ++familiar;
        }
    }
    EXPECT_GE(others, 90);
    // At least three in five of the remaining openings.
    EXPECT_GE(familiar * 5, others * 3) << familiar << " of " << others;
}

}  // namespace
