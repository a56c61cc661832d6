#pragma once
// The descriptions the game shows, read from the console's cells on the lower screen (the map
// of the sub engine at regs::kConsoleMap, one 16-bit entry 0xF000 | character code per cell).
#include <optional>
#include <string>

namespace host {

// The text of console rows 1 to 9 as one line, when the console holds a description: row 0
// blank (the title page's instructions start there) and some text below. Rows that end in a
// space were broken at a space; a full row runs on into the next.
std::string consoleDescription();

// All 24 rows of the console as one line, each row a line of its own, joined with a space (the
// title page's instructions: the game prints them part by part, and a part that fills its row
// ends at the end of a word, the next part's first word on the row below).
std::string consoleText();

// Reports each description once, when it first appears.
class Transcript {
public:
    // The description the console shows now, if it was not showing it at the last call. Called
    // once a refresh: a console blank at a single call is a bump's frame clearing it and printing
    // the description again a vertical blank later, so the same one then is not new.
    std::optional<std::string> next();

private:
    std::string shown_;
    int blankCalls_ = 0;
};

}  // namespace host
