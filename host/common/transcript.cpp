#include "transcript.h"

#include <cstdint>

#include "device.h"
#include "regs.h"

namespace host {
namespace {

constexpr int kColumns = 32;
constexpr int kRows = 24;
constexpr int kFirstRow = 1, kLastRow = 9;
constexpr uint16_t kTextEntry = 0xF000;

// A row's characters; blanks where a cell holds no console character.
std::string row(const nds::MemoryView& map, int r) {
    std::string text(kColumns, ' ');
    for (int c = 0; c < kColumns; ++c) {
        const auto entry = map.at<uint16_t>(r * kColumns + c);
        if ((entry & 0xFF00) == kTextEntry && (entry & 0xFF) >= ' ') text[c] = char(entry & 0xFF);
    }
    return text;
}

std::string trimEnd(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Rows first to last as one line: a row that ends in a space was broken at a space, a full row
// runs on into the next.
std::string joinRows(const nds::MemoryView& map, int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) {
        const std::string cells = row(map, r);
        text += cells.back() == ' ' ? trimEnd(cells) + ' ' : cells;
    }
    text = trimEnd(text);
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

nds::MemoryView consoleRows(int rows) {
    return nds::Device::get().memory(regs::kConsoleMap, rows * kColumns * 2);
}

}  // namespace

std::string consoleDescription() {
    const nds::MemoryView map = consoleRows(kLastRow + 1);
    if (map.empty()) return "";
    if (!trimEnd(row(map, 0)).empty()) return "";
    return joinRows(map, kFirstRow, kLastRow);
}

std::string consoleText() {
    const nds::MemoryView map = consoleRows(kRows);
    std::string text;
    for (int r = 0; !map.empty() && r < kRows; ++r) {
        std::string cells = trimEnd(row(map, r));
        cells.erase(0, cells.find_first_not_of(' '));
        if (!cells.empty()) text += (text.empty() ? "" : " ") + cells;
    }
    return text;
}

std::optional<std::string> Transcript::next() {
    std::string now = consoleDescription();
    if (now.empty() && ++blankCalls_ < 2) return std::nullopt;
    if (!now.empty()) blankCalls_ = 0;
    if (now == shown_) return std::nullopt;
    shown_ = std::move(now);
    if (shown_.empty()) return std::nullopt;
    return shown_;
}

}  // namespace host
