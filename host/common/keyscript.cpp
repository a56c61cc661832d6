/*
 * Turns key scripts and recordings from text into a list of spans (first refresh, last refresh,
 * keys), answers which keys are held at a refresh, and writes the list back as text. Both kinds of
 * text go through ScriptReader line by line, but a recording is streamed and must have its lines
 * in order, while other scripts are read whole and may overlap. The first keysAt after a change of
 * the spans picks a way to look them up and resets a cursor, which later calls move along.
 * Whatever changes the spans must therefore set the lookup back to Unknown.
 */
#include "keyscript.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include "input_file.h"
#include "text.h"

namespace host {
namespace {

constexpr int kKeyCount = 12;
// A name's place is its bit: START is at index 3, so it is 1 << 3 = 8, and A+START is 9.
// Reordering the table changes what scripts mean.
constexpr const char* kKeyNames[kKeyCount] = {"A",  "B",    "SELECT", "START", "RIGHT", "LEFT",
                                              "UP", "DOWN", "R",      "L",     "X",     "Y"};

}  // namespace

std::optional<uint32_t> parseKeyName(const std::string& name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (name == kKeyNames[i]) return 1u << i;
    return std::nullopt;
}

// Names come out in bit order, joined as the script reader expects them; no keys give an empty
// string.
std::string keyNames(uint32_t keys) {
    std::string out;
    for (int i = 0; i < kKeyCount; ++i) {
        if (!(keys & (1u << i))) continue;
        if (!out.empty()) out += '+';
        out += kKeyNames[i];
    }
    return out;
}

std::optional<nds::ClockTime> parseClock(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    // A part that is no number or is too large becomes -1, so 24:00:00 fails on its hours, since
    // 24 is above 23.
    auto field = [&](int at, int max) -> int {
        const auto v = parseWhole(text.substr(at, 2), 99);
        return v && *v <= uint64_t(max) ? int(*v) : -1;
    };
    const int h = field(0, 23), m = field(3, 59), s = field(6, 59);
    if (h < 0 || m < 0 || s < 0) return std::nullopt;
    return nds::ClockTime{uint8_t(h), uint8_t(m), uint8_t(s)};
}

void KeyScript::add(const KeySpan& span) {
    spans_.push_back(span);
    lookup_ = Lookup::Unknown;
}

// Called with ascending refreshes, this keeps the spans in order and apart. The same keys at 5, 6
// and 7 make one span 5-7; after a refresh without keys, the same keys at 9 start a new one. Empty
// keys are not stored, because their line would have no key names and the reader refuses such a
// line.
void KeyScript::record(uint64_t refresh, uint32_t keys) {
    if (keys == 0) return;
    lookup_ = Lookup::Unknown;
    if (!spans_.empty() && spans_.back().last + 1 == refresh && spans_.back().keys == keys) {
        spans_.back().last = refresh;
        return;
    }
    spans_.push_back({refresh, refresh, keys});
}

// When each span starts after the one before ends, at most one holds at any refresh and the spans
// themselves can be searched. One overlap or step back, such as 0-4 followed by 3-6, needs the
// merged list of changes instead.
void KeyScript::prepareLookup() const {
    current_ = 0;
    changes_.clear();
    changes_.shrink_to_fit();
    const bool inOrder =
        std::adjacent_find(spans_.begin(), spans_.end(), [](const KeySpan& a, const KeySpan& b) {
            return b.first <= a.last;
        }) == spans_.end();
    lookup_ = inOrder ? Lookup::Lines : Lookup::Changes;
    if (!inOrder) workOutChanges();
}

// With A over 0-4 and B over 3-6, the changes come out as A from 0, A+B from 3, B from 5 and
// nothing from 7.
void KeyScript::workOutChanges() const {
    // Each line starts holding its keys at its first refresh and lets go after its last; a key
    // is held while at least one line holds it.
    struct Edge {
        uint64_t at;
        uint32_t keys;
        int step;
    };
    std::vector<Edge> edges;
    edges.reserve(spans_.size() * 2);
    for (const KeySpan& s : spans_) {
        edges.push_back({s.first, s.keys, +1});
        // A span up to the largest refresh never lets go; adding 1 would wrap to 0 and release its
        // keys at the start.
        if (s.last != UINT64_MAX) edges.push_back({s.last + 1, s.keys, -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.at < b.at; });
    std::array<int, kKeyCount> holding{};
    changes_.assign(1, {0, 0});
    for (size_t i = 0; i < edges.size();) {
        const uint64_t at = edges[i].at;
        // All edges of one refresh are summed before the keys are worked out, so their order after
        // the sort does not matter. A key let go by one line and taken up by another at the same
        // refresh makes no change.
        for (; i < edges.size() && edges[i].at == at; ++i)
            for (int k = 0; k < kKeyCount; ++k)
                if (edges[i].keys & (1u << k)) holding[k] += edges[i].step;
        uint32_t keys = 0;
        for (int k = 0; k < kKeyCount; ++k)
            if (holding[k] > 0) keys |= 1u << k;
        if (keys == changes_.back().keys) continue;
        // This happens only at refresh 0, where the starting entry is replaced. That entry stays
        // first, so every refresh has a change at or before it.
        if (changes_.back().from == at)
            changes_.back().keys = keys;
        else
            changes_.push_back({at, keys});
    }
}

// Refreshes asked in ascending order only move the cursor forward, so a whole replay passes over
// the list once. A step back costs one binary search. The cursor always rests on the last entry
// that starts at or before the refresh.
uint32_t KeyScript::keysAt(uint64_t refresh) const {
    if (lookup_ == Lookup::Unknown) prepareLookup();
    if (lookup_ == Lookup::Lines) {
        if (spans_.empty() || refresh < spans_.front().first) return 0;
        if (spans_[current_].first > refresh) {  // asked out of order: look it up
            const auto after =
                std::upper_bound(spans_.begin(), spans_.end(), refresh,
                                 [](uint64_t r, const KeySpan& s) { return r < s.first; });
            current_ = size_t(after - spans_.begin()) - 1;
        }
        while (current_ + 1 < spans_.size() && spans_[current_ + 1].first <= refresh) ++current_;
        const KeySpan& line = spans_[current_];
        return refresh <= line.last ? line.keys : 0;
    }
    if (changes_[current_].from > refresh) {  // asked out of order: look it up
        const auto after = std::upper_bound(changes_.begin(), changes_.end(), refresh,
                                            [](uint64_t r, const Change& c) { return r < c.from; });
        current_ = size_t(after - changes_.begin()) - 1;
    }
    while (current_ + 1 < changes_.size() && changes_[current_ + 1].from <= refresh) ++current_;
    return changes_[current_].keys;
}

// Spans may overlap, so the last one added need not end last. An empty script gives 0, just like
// one that ends at refresh 0.
uint64_t KeyScript::lastRefresh() const {
    uint64_t last = 0;
    for (const auto& s : spans_) last = std::max(last, s.last);
    return last;
}

namespace {

// Reads a script line by line; `inOrder` asks each key line to start after the one before ends,
// as in a recording.
struct ScriptReader {
    KeyScript script;
    bool inOrder = false;

    // "" when the line is good, else what is wrong with it.
    std::string take(const std::string& line) {
        // The line must arrive without its comment, since a third word is refused.
        std::istringstream words(line);
        std::string first, second, extra;
        words >> first >> second;
        if (words >> extra) return "unexpected '" + shown(extra) + "' after the keys";
        if (script.end) return "nothing may follow the end line";
        if (first == "end") {
            script.end = parseWhole(second, kMaxRefreshes);
            if (!script.end || *script.end == 0)
                return "end wants a whole number of refreshes from 1 to " +
                       std::to_string(kMaxRefreshes) + ", got '" + shown(second) + "'";
            // The end is a count, not a refresh: after "end 100" the last refresh is 99, and a key
            // line that reaches 100 is refused.
            if (!script.spans().empty() && script.lastRefresh() >= *script.end)
                return "a key line names refresh " + std::to_string(script.lastRefresh()) +
                       ", past the end";
            return "";
        }
        if (first == "clock") {
            if (script.clock) return "a second clock line";
            if (!script.spans().empty()) return "the clock line must come before key lines";
            script.clock = parseClock(second);
            if (!script.clock) return "clock wants HH:MM:SS, got '" + shown(second) + "'";
            return "";
        }
        KeySpan span{};
        const auto dash = first.find('-');
        // Without a dash, substr takes the whole word and the range is one refresh long: "10"
        // gives 10 to 10, "10-20" gives 10 to 20.
        const auto a = parseWhole(first.substr(0, dash), kMaxRefreshes);
        const auto b =
            dash == std::string::npos ? a : parseWhole(first.substr(dash + 1), kMaxRefreshes);
        if (!a || !b) return quoted(first) + " is not a refresh or a range FIRST-LAST";
        if (*b < *a) return "range '" + shown(first) + "' ends before it starts";
        span.first = *a;
        span.last = *b;
        if (second.empty()) return "no keys after '" + shown(first) + "'";
        // Every name between the '+'s counts, the empty one after a '+' at the end too.
        for (size_t at = 0;;) {
            const size_t plus = second.find('+', at);
            const std::string name = second.substr(at, plus - at);
            const auto key = parseKeyName(name);
            if (!key)
                return name.empty() ? "a key name is missing in '" + shown(second) + "'"
                                    : "unknown key '" + shown(name) + "'";
            span.keys |= *key;
            if (plus == std::string::npos) break;
            at = plus + 1;
        }
        // This is the same condition prepareLookup tests, so a recording that was read is looked
        // up by its lines.
        if (inOrder && !script.spans().empty() && span.first <= script.spans().back().last)
            return "in a recording each key line starts after the one before ends";
        script.add(span);
        return "";
    }
};

// The rest of a recording, of which `text` holds the first bytes, read from `in` line by line
// as it comes: only the script is kept, never the whole text.
bool readRecording(InputReader& in, std::string& text, ScriptReader& reader, std::string& error) {
    // `read` counts all the bytes seen, including those the caller read to find the header,
    // because `text` keeps shrinking.
    uint64_t read = text.size();
    size_t number = 0, start = 0;
    auto line = [&](size_t end) {
        // Blank lines are skipped but still counted, so the number in a message matches the file.
        const std::string content = lineContent(text.substr(start, end - start));
        const std::string why = content.empty() ? "" : reader.take(content);
        ++number;
        if (!why.empty()) error = "line " + std::to_string(number) + ": " + why;
        return why.empty();
    };
    for (bool more = true; more;) {
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            if (!line(end)) return false;
        // What is left is the start of a line whose end has not been read yet; the next piece is
        // appended to it.
        text.erase(0, start);
        start = 0;
        // After either refusal readMore returns false, which ends the loop, and the return below
        // sees the error.
        if (text.size() > kMaxInputBytes) in.refuse("has a line longer than 4 MiB");
        if (read > kMaxRecordingBytes) in.refuse(largerThan(kMaxRecordingBytes));
        const size_t before = text.size();
        more = in.readMore(text);
        read += text.size() - before;
    }
    // The last line may lack its newline, so what is left over is taken as a line too.
    return in.error().empty() && (text.empty() || line(text.size()));
}

}  // namespace

// `inOrder` stays false here, so lines may overlap or go back.
std::optional<KeyScript> parseKeyScript(const std::string& text, std::string& error) {
    ScriptReader reader;
    const auto take = [&](const std::string& line) { return reader.take(line); };
    if (!parseLines(text, take, error)) return std::nullopt;
    return std::move(reader.script);
}

std::optional<KeyScript> loadKeyScript(const std::string& path, std::string& error) {
    InputReader in(path, Pipes::IfDescriptor);
    // Enough of the start to tell a recording by its first line.
    const std::string header = kRecordingHeader;
    std::string text;
    // A pipe may deliver only a few bytes at a time, so reading goes on until the first line is
    // complete or longer than the header. The bytes stay in `text`, and both readers below carry
    // on from them.
    while (text.size() <= header.size() && text.find('\n') == std::string::npos &&
           in.readMore(text)) {
    }
    ScriptReader reader;
    reader.inOrder = trim(text.substr(0, text.find('\n'))) == header;
    const auto take = [&](const std::string& line) { return reader.take(line); };
    const bool read = reader.inOrder
                          ? readRecording(in, text, reader, error)
                          : in.readAll(text, kMaxInputBytes) && parseLines(text, take, error);
    if (read) return std::move(reader.script);
    // A fault of the file is kept in the reader and its message already has the path; a faulty
    // line is described in `error`, which needs the path put in front.
    error = in.error().empty() ? shown(path) + ": " + error : "key script " + in.error();
    return std::nullopt;
}

std::string formatKeyScript(const KeyScript& script) {
    std::ostringstream out;
    out << kRecordingHeader << '\n';
    if (script.clock) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", script.clock->hours, script.clock->minutes,
                      script.clock->seconds);
        out << "clock " << buf << '\n';
    }
    for (const auto& s : script.spans()) {
        out << s.first;
        // A span of one refresh is written as a single number, which the reader takes as both
        // first and last.
        if (s.last != s.first) out << '-' << s.last;
        out << ' ' << keyNames(s.keys) << '\n';
    }
    if (script.end)
        out << "end " << *script.end << "   # the session ran " << *script.end
            << " refreshes, 0 to " << *script.end - 1 << '\n';
    return out.str();
}

}  // namespace host
