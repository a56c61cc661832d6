// ndspack: packs plinthwaveorchid's ARM9 and ARM7 binaries into a cartridge image,
// and shows what is inside one.
//
//   ndspack --arm9 A9.bin --arm7 A7.bin --title TITLE [--subtitle TEXT]
//           [--publisher TEXT] -o OUT.nds
//   ndspack --info IMAGE.nds
//   ndspack --icon-ppm IMAGE.nds OUT.ppm [--scale N]
//   ndspack --version
//
// Exit codes: 0 fine, 1 --info found problems in the image, 2 bad arguments or files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ndsrom.h"
#include "version.h"

namespace {

// Caps what readFile allocates from a size the file system reports. A file of exactly 1 GiB
// (1073741824 bytes) still passes; one byte more is refused.
constexpr std::uintmax_t kMaxInputBytes = 1u << 30;

// Every user-facing failure: one line on stderr, exit code 2.
struct UsageError {
    std::string message;
};

const char* const kUsage =
    "usage: ndspack --arm9 A9.bin --arm7 A7.bin --title TITLE [--subtitle TEXT] [--publisher TEXT] "
    "-o OUT.nds\n"
    "       ndspack --info IMAGE.nds\n"
    "       ndspack --icon-ppm IMAGE.nds OUT.ppm [--scale N]\n"
    "       ndspack --version\n";

// Returns the whole file in memory or throws UsageError. The type is checked before opening,
// because a directory or a pipe has no usable size for the buffer. An empty file gives an empty
// vector, which buildImage and parseImage then reject with their own messages.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        throw UsageError{"cannot read '" + path + "': no such file"};
    if (!std::filesystem::is_regular_file(status))
        throw UsageError{"cannot read '" + path + "': not a regular file"};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw UsageError{"cannot read '" + path + "': " + ec.message()};
    if (size > kMaxInputBytes) throw UsageError{"cannot read '" + path + "': larger than 1 GiB"};
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{"cannot read '" + path + "': " + std::strerror(errno)};
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // The size was taken before the file was opened, so a file that shrank in between shows up
    // here. Without this check its missing tail would pass as zeros.
    if (in.gcount() != static_cast<std::streamsize>(data.size()))
        throw UsageError{"cannot read '" + path + "': short read"};
    return data;
}

// Replaces any existing file at the path. Callers have the complete output in memory before they
// come here, so a failed parse or build leaves an older file as it was.
void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing explicitly flushes the buffered data while the stream state can still be tested.
    // Left to the destructor, a full disk at this point would go unreported.
    if (out) out.close();
    if (!out) throw UsageError{"cannot write '" + path + "': " + std::strerror(errno)};
}

// The digit count is a minimum width: hex(0x1F, 4) gives 0x001F, and a larger value is printed in
// full.
std::string hex(std::uint64_t v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return buf;
}

// Makes text from an image fit on one terminal line, since a header may hold arbitrary bytes. A
// newline becomes \n, quotes and backslashes get a backslash, and a byte such as 0xE9 becomes
// \xE9.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c >= 0x20 && c <= 0x7E) {
            out += c;
        } else {
            // The cast stops a negative char from being sign-extended to 64 bits. hex then returns
            // 0xE9, and replacing its first two characters turns the prefix into \x.
            out += hex(static_cast<unsigned char>(c), 2).replace(0, 2, "\\x");
        }
    }
    return out + "\"";
}

std::string crcLine(std::uint16_t stored, std::uint16_t computed) {
    return hex(stored, 4) + " (computed " + hex(computed, 4) + ", " +
           (stored == computed ? "ok" : "MISMATCH") + ")";
}

// Prints the parsed fields, then the result of checkImage. An image that cannot be parsed throws
// and ends in exit code 2; one that parses but breaks rules is still printed in full and returns
// 1.
int runInfo(const std::string& path) {
    const auto file = readFile(path);
    ndsrom::Image img;
    try {
        img = ndsrom::parseImage(file);
    } catch (const ndsrom::Error& e) {
        throw UsageError{"'" + path + "' is not a usable image: " + e.what()};
    }
    const ndsrom::Header& h = img.header;
    // Labels are padded by hand to 22 columns so that the values line up. A new row has to keep
    // that width.
    auto row = [](const char* name, const std::string& value) {
        std::cout << name << value << '\n';
    };
    row("file:                 ", path + " (" + std::to_string(img.fileSize) + " bytes)");
    row("game title:           ", quoted(h.gameTitle));
    row("game code:            ", quoted(h.gameCode));
    row("maker code:           ", quoted(h.makerCode));
    row("unit code:            ", hex(h.unitCode, 2));
    row("encryption seed:      ", hex(h.encryptionSeed, 2));
    // The raw byte is printed as it stands, but the shift is limited to 15, because the byte can
    // be as large as 255 and shifting a 32-bit value that far is undefined. Capacity 3 shows 128
    // << 3 = 1024 KiB.
    row("device capacity:      ",
        std::to_string(h.deviceCapacity) + " (" +
            std::to_string(128u << std::min<unsigned>(h.deviceCapacity, 15)) + " KiB)");
    row("region:               ", hex(h.region, 2));
    row("ROM version:          ", hex(h.romVersion, 2));
    row("autostart:            ", hex(h.autostart, 2));
    row("ARM9:                 ", "rom " + hex(h.arm9RomOffset, 8) + "  entry " +
                                      hex(h.arm9Entry, 8) + "  ram " + hex(h.arm9Ram, 8) +
                                      "  size " + hex(h.arm9Size, 8));
    row("ARM7:                 ", "rom " + hex(h.arm7RomOffset, 8) + "  entry " +
                                      hex(h.arm7Entry, 8) + "  ram " + hex(h.arm7Ram, 8) +
                                      "  size " + hex(h.arm7Size, 8));
    row("FNT / FAT:            ", hex(h.fntOffset, 8) + "+" + hex(h.fntSize, 8) + " / " +
                                      hex(h.fatOffset, 8) + "+" + hex(h.fatSize, 8));
    row("overlays ARM9 / ARM7: ", hex(h.arm9OverlayOffset, 8) + "+" + hex(h.arm9OverlaySize, 8) +
                                      " / " + hex(h.arm7OverlayOffset, 8) + "+" +
                                      hex(h.arm7OverlaySize, 8));
    row("ROMCTRL normal/KEY1:  ", hex(h.romCtrlNormal, 8) + " / " + hex(h.romCtrlKey1, 8));
    row("banner offset:        ", hex(h.bannerOffset, 8));
    row("secure area CRC:      ", hex(h.secureAreaCrc, 4));
    row("secure area delay:    ", hex(h.secureAreaDelay, 4));
    row("auto-load hooks:      ", hex(h.arm9AutoloadHook, 8) + " / " + hex(h.arm7AutoloadHook, 8));
    row("secure area disable:  ", hex(h.secureAreaDisable, 16));
    row("total used ROM size:  ", hex(h.totalUsedRomSize, 8));
    row("header size:          ", hex(h.headerSize, 8));
    row("logo area:            ", h.logoAreaZero ? "all zero" : "not zero");
    row("reserved areas:       ", h.reservedZero ? "all zero" : "not zero");
    row("logo CRC:             ", crcLine(h.logoCrc, img.computedLogoCrc));
    row("header CRC:           ", crcLine(h.headerCrc, img.computedHeaderCrc));
    if (img.banner) {
        const ndsrom::Banner& b = *img.banner;
        row("banner version:       ", hex(b.version, 4));
        row("banner CRC:           ", crcLine(b.crc, img.computedBannerCrc));
        // Titles are compared with the first one, so identical texts take one row and any
        // difference lists them all by slot number.
        bool same = true;
        for (const auto& t : b.titles) same = same && t == b.titles[0];
        if (same) {
            row("banner title (all 6): ", quoted(ndsrom::toAscii(b.titles[0])));
        } else {
            for (std::size_t i = 0; i < b.titles.size(); ++i) {
                std::cout << "banner title " << i << ":       "
                          << quoted(ndsrom::toAscii(b.titles[i])) << '\n';
            }
        }
    } else {
        row("banner:               ", "none");
    }
    const auto problems = ndsrom::checkImage(img);
    if (problems.empty()) {
        row("checks:               ", "all passed");
        return 0;
    }
    row("checks:               ", std::to_string(problems.size()) + " problem(s)");
    for (const auto& p : problems) std::cout << "  - " << p << '\n';
    return 1;
}

// Needs an image that parses and has a banner. It does not run checkImage, so a wrong CRC or an
// odd header field does not stop the icon from being extracted.
int runIconPpm(const std::string& imagePath, const std::string& outPath, int scale) {
    const auto file = readFile(imagePath);
    ndsrom::Image img;
    try {
        img = ndsrom::parseImage(file);
    } catch (const ndsrom::Error& e) {
        throw UsageError{"'" + imagePath + "' is not a usable image: " + e.what()};
    }
    if (!img.banner) throw UsageError{"'" + imagePath + "' has no banner, so no icon"};
    const std::string ppm = art::iconToPpm(img.banner->icon, scale);
    writeFile(outPath, ppm.data(), ppm.size());
    return 0;
}

// Collects all arguments first, then picks one of three modes, so the order of options does not
// matter. Exceptions are left to main, which turns them into exit code 2.
int run(int argc, char** argv) {
    std::map<std::string, std::string> opt;  // option -> value
    std::vector<std::string> iconArgs;
    auto takesValue = [](const std::string& a) {
        return a == "--arm9" || a == "--arm7" || a == "--title" || a == "--subtitle" ||
               a == "--publisher" || a == "-o" || a == "--info" || a == "--scale";
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Help and version act as soon as they are reached: arguments after them are not looked
        // at, while a bad one before them has already thrown.
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "ndspack (plinthwaveorchid) " PLINTHWAVEORCHID_VERSION "\n";
            return 0;
        }
        if (a == "--icon-ppm") {
            // Both operands must exist. With argc 4 and the option at index 1, i + 2 is 3 and
            // passes; with argc 3 it throws.
            if (i + 2 >= argc) throw UsageError{"--icon-ppm needs IMAGE.nds and OUT.ppm"};
            if (!iconArgs.empty()) throw UsageError{"--icon-ppm given twice"};
            iconArgs = {argv[i + 1], argv[i + 2]};
            // Skips the two operands; the loop's own increment then moves past the last one.
            i += 2;
            continue;
        }
        if (!takesValue(a)) throw UsageError{"unknown argument '" + a + "' (see --help)"};
        if (i + 1 >= argc) throw UsageError{a + " needs a value"};
        if (opt.count(a)) throw UsageError{a + " given twice"};
        // The next argument is taken as it is, even if it looks like an option: --title --info
        // sets the title to "--info".
        opt[a] = argv[++i];
    }
    auto has = [&opt](const char* k) { return opt.count(k) != 0; };

    const bool info = has("--info"), icon = !iconArgs.empty();
    // A single build option is enough to select build mode, so a lone --title gets the message
    // about the missing --arm9 further down instead of "nothing to do".
    const bool build = has("--arm9") || has("--arm7") || has("--title") || has("--subtitle") ||
                       has("--publisher") || has("-o");
    // Adding the three flags as integers accepts exactly one mode. Zero and two or more share this
    // branch and differ in the message.
    if (int(info) + int(icon) + int(build) != 1) {
        throw UsageError{info || icon || build ? "give only one of --info, --icon-ppm or a build"
                                               : "nothing to do (see --help)"};
    }
    if (has("--scale") && !icon) throw UsageError{"--scale goes with --icon-ppm only"};
    if (info) return runInfo(opt["--info"]);
    if (icon) {
        int scale = 1;
        if (has("--scale")) {
            const std::string& s = opt["--scale"];
            // The order of these tests matters: std::stoi runs only on one or two digits, so it
            // can neither throw nor overflow. "04" is accepted as 4, while "0", "65" and "064" are
            // refused.
            if (s.empty() || s.size() > 2 ||
                s.find_first_not_of("0123456789") != std::string::npos || std::stoi(s) < 1 ||
                std::stoi(s) > 64) {
                throw UsageError{"--scale needs a whole number from 1 to 64, not '" + s + "'"};
            }
            scale = std::stoi(s);
        }
        return runIconPpm(iconArgs[0], iconArgs[1], scale);
    }
    // These four are required. The test is for presence, so an empty title passes here and is
    // refused by buildImage.
    for (const char* k : {"--arm9", "--arm7", "--title", "-o"}) {
        if (!has(k)) throw UsageError{std::string("building an image needs ") + k};
    }
    ndsrom::BuildInput in;
    in.arm9 = readFile(opt["--arm9"]);
    in.arm7 = readFile(opt["--arm7"]);
    in.title = opt["--title"];
    // Indexing the map with an option that was not given yields an empty string, which bannerText
    // leaves out of the banner.
    in.subtitle = opt["--subtitle"];
    in.publisher = opt["--publisher"];
    in.icon = art::gameIcon();
    std::vector<std::uint8_t> rom;
    try {
        rom = ndsrom::buildImage(in);
    } catch (const ndsrom::Error& e) {
        throw UsageError{std::string("cannot build the image: ") + e.what()};
    }
    writeFile(opt["-o"], rom.data(), rom.size());
    return 0;
}

}  // namespace

// UsageError does not derive from std::exception, so it needs its own handler. The second one
// covers the rest, such as a failed allocation, so both kinds end in one error line and exit code
// 2.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "ndspack: error: " << e.message << '\n';
    } catch (const std::exception& e) {
        std::cerr << "ndspack: error: " << e.what() << '\n';
    }
    return 2;
}
