// Outside text quoted in messages: every control a terminal acts on is written as \xNN (C0,
// DEL, C1 in UTF-8 and as a lone byte), and text that steers nothing is kept as it is.
#include <gtest/gtest.h>

#include "text.h"

namespace {

TEST(Shown, EscapesEveryControlAndKeepsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain words", "plain words"},
        {"x\n\x1b[2J\x7f", "x\\x0a\\x1b[2J\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},  // CSI as UTF-8
        {"\x9b"
         "31m",
         "\\x9b31m"},  // CSI as one byte
        {"\xc2\x9d"
         "0;t\xc2\x9c",
         "\\xc2\\x9d0;t\\xc2\\x9c"},  // OSC ... ST as UTF-8
        {"\x9d"
         "0;t\x07",
         "\\x9d0;t\\x07"},                             // OSC ... BEL
        {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},  // the ends of the C1 range
        {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x90\xb1",
         "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x90\xb1"},
        {"\xc4\x9b \xd1\x9b", "\xc4\x9b \xd1\x9b"},             // letters whose last byte is 0x9B
        {"\xc0\x9b \xe0\x80\x9b", "\xc0\\x9b \xe0\\x80\\x9b"},  // overlong forms: the C1 bytes go
        {"\xff\xfe", "\xff\xfe"},                               // no control to any terminal
        {"\xe2\x82", "\xe2\\x82"},                              // cut short
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(host::shown(text), want) << want;
    EXPECT_EQ(host::quoted("a\xc2\x85"
                           "b"),
              "'a\\xc2\\x85b'");
}

}  // namespace
