#!/usr/bin/env bash
# Installs the Debian packages that are missing for playing or for testing:
#   scripts/setup.sh play    what building and playing the desktop programs needs
#   scripts/setup.sh web     that and what building the web page adds
#   scripts/setup.sh test    all that and what the whole test suite adds (the default)
#   scripts/setup.sh fuzz    what playing needs and what the fuzz targets add (scripts/fuzz.sh)
#   scripts/setup.sh --list play|web|test|fuzz   prints the packages, one a line, and installs nothing
#
# These lists are the one record of what the builds and tests may use: the package check
# (scripts/check-packages.py) reads them from here. To add a package, put it on the line of its
# list that fits it (or a new line), a package name per word; anything after "#" is a comment.
set -euo pipefail

play_packages=(
    build-essential cmake ninja-build pkg-config   # host compiler and build tools
    libpng-dev libsdl2-dev                         # pictures; the window, its keys and gamepads
)

web_packages=(
    emscripten node-acorn                          # the game in WebAssembly
)

test_packages=(
    python3                                        # the tests' scripts
    libgtest-dev libgmock-dev libbenchmark-dev     # unit tests and benchmarks
    gcc-arm-none-eabi binutils-arm-none-eabi       # the cartridge's compiler,
    libnewlib-arm-none-eabi libstdc++-arm-none-eabi-newlib   # its C and C++ libraries
    desmume gdb-multiarch                          # the cartridge in the emulator
    p7zip-full                                     # unpacks the second emulator's core
    xvfb xdotool x11-apps imagemagick              # the window under a virtual display
    clang-format                                   # the style gate
    desktop-file-utils appstream lintian man-db groff   # the package's checks,
    dpkg-dev zip                                   # its dependencies and the card archive,
    libdecor-0-plugin-1-cairo                      # what it recommends (installed by its check)
    openbox x11-utils                              # the window under a window manager
    chromium firefox-esr                           # the web page in two browsers
)

fuzz_packages=(
    clang libclang-rt-14-dev                       # libFuzzer and the sanitizers' run-time
)

list() {
    case "$1" in
        play) printf '%s\n' "${play_packages[@]}" ;;
        web) printf '%s\n' "${play_packages[@]}" "${web_packages[@]}" ;;
        test) printf '%s\n' "${play_packages[@]}" "${web_packages[@]}" "${test_packages[@]}" ;;
        fuzz) printf '%s\n' "${play_packages[@]}" "${fuzz_packages[@]}" ;;
        *) echo "usage: scripts/setup.sh [--list] [play|web|test|fuzz]" >&2; exit 2 ;;
    esac
}

if [ "${1:-}" = "--list" ]; then
    list "${2:-test}"
    exit 0
fi
mapfile -t packages < <(list "${1:-test}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The web page's checks drive the Chromium installed above through puppeteer-core from npm,
# pinned by its lock file; it downloads no browser of its own.
browser_tests="$(dirname "$0")/../tests/web/browser"
if [ "${1:-test}" = test ] &&
   { [ ! -f "$browser_tests/node_modules/.package-lock.json" ] ||
     [ "$browser_tests/package-lock.json" -nt "$browser_tests/node_modules/.package-lock.json" ]; }; then
    echo "setup: installing the page checks' driver (npm ci in tests/web/browser)"
    (cd "$browser_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

# The second emulator's core (tests/melonds/core.txt): one npm package, fetched alone with
# `npm pack` (so its declared dependency is never installed), checked against the integrity
# recorded there and unpacked with 7z; only its WebAssembly module is kept.
melonds="$(dirname "$0")/../tests/melonds"
if [ "${1:-test}" = test ] &&
   { [ ! -f "$melonds/core/melonds_libretro.wasm" ] || [ "$melonds/core.txt" -nt "$melonds/core/melonds_libretro.wasm" ]; }; then
    package="$(awk '$1 == "package" { print $2 }' "$melonds/core.txt")"
    integrity="$(awk '$1 == "integrity" { print $2 }' "$melonds/core.txt")"
    archive="$(awk '$1 == "archive" { print $2 }' "$melonds/core.txt")"
    echo "setup: installing the second emulator's core ($package)"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    tarball="$(cd "$work" && npm pack --silent --loglevel=error "$package")"
    got="$(python3 -c 'import base64, hashlib, sys
print("sha512-" + base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' "$work/$tarball")"
    if [ "$got" != "$integrity" ]; then
        echo "setup: $package is not the package recorded in tests/melonds/core.txt ($got)" >&2
        exit 1
    fi
    tar -xzf "$work/$tarball" -C "$work" package/"$archive"
    rm -rf "$melonds/core.part"
    mkdir -p "$melonds/core.part"
    7z x -y -bd -o"$melonds/core.part" "$work/package/$archive" melonds_libretro.js melonds_libretro.wasm \
        license.txt >/dev/null
    touch "$melonds/core.part/melonds_libretro.wasm"
    rm -rf "$melonds/core"
    mv "$melonds/core.part" "$melonds/core"
fi
