#include "keyscript.h"

#include <sstream>

#include "input_file.h"
#include "text.h"

namespace host {
namespace {

constexpr const char* kKeyNames[12] = {"A",  "B",    "SELECT", "START", "RIGHT", "LEFT",
                                       "UP", "DOWN", "R",      "L",     "X",     "Y"};

}  // namespace

std::optional<uint32_t> parseKeyName(const std::string& name) {
    for (int i = 0; i < 12; ++i)
        if (name == kKeyNames[i]) return 1u << i;
    return std::nullopt;
}

std::string keyNames(uint32_t keys) {
    std::string out;
    for (int i = 0; i < 12; ++i) {
        if (!(keys & (1u << i))) continue;
        if (!out.empty()) out += '+';
        out += kKeyNames[i];
    }
    return out;
}

std::optional<nds::ClockTime> parseClock(const std::string& text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    auto field = [&](int at, int max) -> int {
        const auto v = parseWhole(text.substr(at, 2), 99);
        return v && *v <= uint64_t(max) ? int(*v) : -1;
    };
    const int h = field(0, 23), m = field(3, 59), s = field(6, 59);
    if (h < 0 || m < 0 || s < 0) return std::nullopt;
    return nds::ClockTime{uint8_t(h), uint8_t(m), uint8_t(s)};
}

uint32_t KeyScript::keysAt(uint64_t refresh) const {
    uint32_t keys = 0;
    for (const auto& s : spans)
        if (refresh >= s.first && refresh <= s.last) keys |= s.keys;
    return keys;
}

uint64_t KeyScript::lastRefresh() const {
    uint64_t last = 0;
    for (const auto& s : spans) last = std::max(last, s.last);
    return last;
}

void KeyScript::record(uint64_t refresh, uint32_t keys) {
    if (keys == 0) return;
    if (!spans.empty() && spans.back().last + 1 == refresh && spans.back().keys == keys) {
        spans.back().last = refresh;
        return;
    }
    spans.push_back({refresh, refresh, keys});
}

std::optional<KeyScript> parseKeyScript(const std::string& text, std::string& error) {
    KeyScript script;
    auto take = [&](const std::string& line) -> std::string {
        std::istringstream words(line);
        std::string first, second, extra;
        words >> first >> second;
        if (words >> extra) return "unexpected '" + shown(extra) + "' after the keys";
        if (first == "clock") {
            if (script.clock) return "a second clock line";
            if (!script.spans.empty()) return "the clock line must come before key lines";
            script.clock = parseClock(second);
            if (!script.clock) return "clock wants HH:MM:SS, got '" + shown(second) + "'";
            return "";
        }
        KeySpan span{};
        const auto dash = first.find('-');
        const auto a = parseWhole(first.substr(0, dash), kMaxRefreshes);
        const auto b =
            dash == std::string::npos ? a : parseWhole(first.substr(dash + 1), kMaxRefreshes);
        if (!a || !b) return "'" + shown(first) + "' is not a refresh or a range FIRST-LAST";
        if (*b < *a) return "range '" + shown(first) + "' ends before it starts";
        span.first = *a;
        span.last = *b;
        std::string name;
        std::istringstream names(second);
        while (std::getline(names, name, '+')) {
            const auto key = parseKeyName(name);
            if (!key) return "unknown key '" + shown(name) + "'";
            span.keys |= *key;
        }
        if (span.keys == 0) return "no keys after '" + shown(first) + "'";
        script.spans.push_back(span);
        return "";
    };
    if (!parseLines(text, take, error)) return std::nullopt;
    return script;
}

std::optional<KeyScript> loadKeyScript(const std::string& path, std::string& error) {
    const InputFile file = readInputFile(path, Pipes::IfDescriptor);
    if (!file.error.empty()) {
        error = "key script " + file.error;
        return std::nullopt;
    }
    auto script = parseKeyScript(file.text, error);
    if (!script) error = shown(path) + ": " + error;
    return script;
}

std::string formatKeyScript(const KeyScript& script) {
    std::ostringstream out;
    out << "# plinthwaveorchid key script\n";
    if (script.clock) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", script.clock->hours, script.clock->minutes,
                      script.clock->seconds);
        out << "clock " << buf << '\n';
    }
    for (const auto& s : script.spans) {
        out << s.first;
        if (s.last != s.first) out << '-' << s.last;
        out << ' ' << keyNames(s.keys) << '\n';
    }
    return out.str();
}

}  // namespace host
