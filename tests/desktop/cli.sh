#!/usr/bin/env bash
# The desktop binary from outside, with no display needed: argument faults and the no-display
# case end with exit code 2 and one line on stderr; a headless replay gives the same pictures as
# the headless runner, in every layout; a faulty keys.conf is reported by line and the defaults
# stay; --transcript prints the descriptions shown.
# usage: tests/desktop/cli.sh BUILD_DIR
set -u
build=${1:?usage: cli.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../data
messages=$here/../../source/messages.h
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
for program in "$game" "$runner"; do
    [ -x "$program" ] || { echo "FAIL: no $program"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/../checks.sh"

# refused NAME TEXT ARGS...: the game, run with ARGS in the environment `run_env`, exits with 2,
# one line on stderr holding TEXT, nothing on stdout.
run_env=()
refused() {
    local name=$1 want=$2 rc
    shift 2
    timeout 20 env "${run_env[@]}" "$game" "$@" >"$work/out" 2>"$work/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "$name: exit code $rc, want 2"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: want one line on stderr, got: $(cat "$work/err")"
    grep -qF -- "$want" "$work/err" || fail "$name: stderr lacks '$want': $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$name: wrote on stdout: $(cat "$work/out")"
}

printf 'clock 12:34:56\n40-45 START\n60 LEFT+NORTH\n' >"$work/bad.keys"
no_display=(-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER)
refused unknown "unknown argument '--frobnicate'" --frobnicate
refused layout "diagonal" --layout diagonal
refused clock "25:00:00" --clock 25:00:00
refused control-bytes "'x\x0a\x1b[2J\x1b]0;t\x07'" --layout $'x\n\e[2J\e]0;t\a'
refused control-bytes-in-a-path "'$work/\x1b[2J' is not a directory" --screenshot-dir "$work/"$'\e[2J'
refused no-value "--gap needs a value" --gap
refused headless-alone "--headless needs --replay" --headless
refused no-script "missing.keys" --replay "$work/missing.keys" --headless
refused bad-script "line 3: unknown key 'NORTH'" --replay "$work/bad.keys" --headless
refused no-picture-dir "is not a directory" --screenshot-dir "$work/none"
refused no-record-dir "--record" --record "$work/none/session.keys"
run_env=("${no_display[@]}")
refused no-display "plinthwaveorchid-headless" --clock 12:34:56
# A display named but not there: no X server has this number's socket.
n=4711
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
run_env=(-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$n")
refused dead-display "plinthwaveorchid-headless"
# A headless run with no picture folder named and no HOME to find one in: refused before the run.
printf '9 A\n' >"$work/short.keys"
run_env=(-u HOME -u XDG_CONFIG_HOME)
refused no-home "no folder for pictures: HOME is not set" --headless --replay "$work/short.keys"
run_env=(-u XDG_CONFIG_HOME HOME=relhome)
refused relative-home "HOME ('relhome') is not an absolute path" --headless --replay "$work/short.keys"
run_env=(-u XDG_CONFIG_HOME HOME="$work/nonexistent/x")
refused missing-home "is not an existing folder" --headless --replay "$work/short.keys"
[ ! -e relhome ] && [ ! -e "$work/nonexistent" ] || fail "a refused HOME got folders made"
run_env=()
refused long-run "--long-run asks for it" --headless --replay "$work/short.keys" \
    --refreshes 10000001 --screenshot-dir "$work"

# --help: the options, the keys; exit 0.
env "${no_display[@]}" XDG_CONFIG_HOME="$work/cfg" "$game" --help >"$work/help" 2>"$work/err" ||
    fail "--help: exit code $?"
for want in --layout --record --replay --headless --transcript --no-settings settings.conf \
    "START = Return Keypad Enter" "F12"; do
    grep -qF -- "$want" "$work/help" || fail "--help lacks '$want'"
done
[ ! -s "$work/err" ] || fail "--help wrote on stderr: $(cat "$work/err")"

# --version: the program's name and the build's version, for both programs.
for program in "$game" "$runner"; do
    got=$("$program" --version 2>&1)
    [[ "$got" =~ ^$(basename "$program")\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$got'"
done

# keys.conf: each faulty line is reported with its number and skipped, the others are used.
mkdir -p "$work/cfg/plinthwaveorchid"
conf=$work/cfg/plinthwaveorchid/keys.conf
printf 'START = Space\nSELECT Tab\nA = F12\n' >"$conf"
XDG_CONFIG_HOME="$work/cfg" "$game" --help >"$work/help" 2>"$work/err"
grep -q "keys.conf: line 2: " "$work/err" && grep -q "keys.conf: line 3: 'F12' is kept" "$work/err" ||
    fail "faulty keys.conf: stderr: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 2 ] || fail "faulty keys.conf: want two lines on stderr"
grep -qF "START = Space" "$work/help" && grep -qF "A = X" "$work/help" ||
    fail "faulty keys.conf: the good line should apply, A keep its key: $(grep '=' "$work/help")"
printf 'START = Space\nSELECT = Tab Right Shift\n' >"$conf"
XDG_CONFIG_HOME="$work/cfg" "$game" --help >"$work/help" 2>"$work/err"
grep -qF "START = Space" "$work/help" && grep -qF "SELECT = Tab Right Shift" "$work/help" ||
    fail "keys.conf not used: $(grep '=' "$work/help")"

# A keys file that cannot be read as one (NAME SAYS MAKE): --help still ends at once with 0,
# says why in one line and shows the default keys.
keys_file_cases=(
    "directory|is a directory|mkdir CONF"
    "named-pipe|is not a regular file|mkfifo CONF"
    "device|is not a regular file|ln -s /dev/zero CONF"
    "symlink-loop|cannot be read|ln -s keys.conf CONF"
    "dangling-symlink|is a symbolic link to nothing|ln -s nowhere.conf CONF"
    "oversized|is larger than 4 MiB|head -c 4194305 /dev/zero >CONF"
)
for case in "${keys_file_cases[@]}"; do
    IFS='|' read -r name want make <<<"$case"
    rm -rf "$conf"
    eval "${make//CONF/\"\$conf\"}"
    timeout 20 env XDG_CONFIG_HOME="$work/cfg" "$game" --help >"$work/help" 2>"$work/err"
    rc=$?
    [ "$rc" -eq 0 ] || fail "keys file $name: --help exit code $rc"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF "$want" "$work/err" ||
        fail "keys file $name: stderr: $(cat "$work/err")"
    grep -qF "START = Return" "$work/help" || fail "keys file $name: the defaults should stay"
done
rm -rf "$conf"

# A keys file of many faulty lines: a few are reported, the rest counted in one line.
for i in $(seq 1000); do echo "NORTH = Up"; done >"$conf"
XDG_CONFIG_HOME="$work/cfg" "$game" --help >"$work/help" 2>"$work/err"
[ "$(wc -l <"$work/err")" -eq 6 ] && grep -q "keys.conf: line 5: unknown button" "$work/err" &&
    grep -q "keys.conf: \.\.\. and 995 more faulty lines" "$work/err" ||
    fail "1000 faulty lines: stderr: $(head -c 2000 "$work/err")"
rm -rf "$conf"

# Picture paths on stdout are escaped as messages are: a folder whose name holds ESC, BEL and
# a newline still gives one line per picture, with no control byte in it.
odd=$work/$'odd\e]0;t\a\nname'
mkdir -p "$odd" "$work/home"
env -u XDG_CONFIG_HOME HOME="$work/home" "$game" --headless --replay "$work/short.keys" \
    --screenshot-dir "$odd" >"$work/out" 2>"$work/err" || fail "odd folder: exit code $?: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -qF 'odd\x1b]0;t\x07\x0aname/refresh-9.png' "$work/out" &&
    ! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f]' "$work/out" ||
    fail "odd folder: stdout: $(od -c "$work/out" | head -5)"
"$runner" --keys "$work/short.keys" --out "$odd" >"$work/out" 2>"$work/err" ||
    fail "runner, odd folder: exit code $?: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -qF 'odd\x1b]0;t\x07\x0aname/refresh-9.png' "$work/out" ||
    fail "runner, odd folder: stdout: $(od -c "$work/out" | head -5)"

# A key script named on the command line must be a regular file, or a pipe given on purpose.
mkfifo "$work/fifo.keys"
ln -s loop.keys "$work/loop.keys"
head -c 4194305 /dev/zero >"$work/huge.keys"
refused replay-named-pipe "is a named pipe" --headless --replay "$work/fifo.keys"
refused replay-device "'/dev/zero' is not a regular file" --headless --replay /dev/zero
refused replay-directory "is a directory" --headless --replay "$work"
refused replay-symlink-loop "cannot be read" --headless --replay "$work/loop.keys"
refused replay-oversized "is larger than 4 MiB" --headless --replay "$work/huge.keys"

# A headless replay shows what the headless runner shows, at the script's end and at a chosen
# refresh.
mkdir -p "$work/runner" "$work/replay"
"$runner" --keys "$data/walk.keys" --shot 150 --shot 400 --out "$work/runner" >/dev/null
"$game" --headless --replay "$data/walk.keys" --screenshot-dir "$work/replay" >"$work/out" ||
    fail "headless replay: exit code $?"
[ "$(cat "$work/out")" = "$work/replay/refresh-400.png" ] || fail "headless replay printed $(cat "$work/out")"
cmp -s "$work/runner/refresh-400.png" "$work/replay/refresh-400.png" ||
    fail "headless replay differs from the runner at refresh 400"
"$game" --headless --replay "$data/walk.keys" --refreshes 151 --screenshot-dir "$work/replay" \
    >/dev/null
cmp -s "$work/runner/refresh-150.png" "$work/replay/refresh-150.png" ||
    fail "headless replay differs from the runner at refresh 150"

# The same script through a pipe, as /dev/stdin or the shell's <(...), gives the same picture.
mkdir -p "$work/piped" "$work/substituted"
"$runner" --keys /dev/stdin --shot 400 --out "$work/piped" <"$data/walk.keys" >/dev/null &&
    cat "$data/walk.keys" | "$runner" --keys /dev/stdin --shot 400 --out "$work/piped" >/dev/null ||
    fail "a key script on stdin: exit code $?"
cmp -s "$work/runner/refresh-400.png" "$work/piped/refresh-400.png" ||
    fail "a key script on stdin gives another picture"
"$game" --headless --replay <(cat "$data/walk.keys") --screenshot-dir "$work/substituted" \
    >/dev/null || fail "a key script through <(...): exit code $?"
cmp -s "$work/runner/refresh-400.png" "$work/substituted/refresh-400.png" ||
    fail "a key script through <(...) gives another picture"

# Pictures in the other layouts: their size, and the same pixels as the stacked picture's parts.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}'; }
for layout in side:512x192 upper:256x192 lower:256x192; do
    mkdir -p "$work/$layout"
    "$game" --headless --replay "$data/walk.keys" --layout "${layout%%:*}" \
        --screenshot-dir "$work/$layout" >/dev/null
    got=$(png_size "$work/$layout/refresh-400.png")
    [ "$got" = "${layout#*:}" ] || fail "--layout ${layout%%:*}: picture is $got"
done
if command -v compare >/dev/null; then
    stacked=$work/runner/refresh-400.png
    same() {  # NAME PICTURE CROP-OF-STACKED
        local ae
        ae=$(convert "$stacked" -crop "$3" +repage png:- | compare -metric AE "$2" - null: 2>&1)
        [ "$ae" = 0 ] || fail "$1: $ae pixels differ"
    }
    same upper "$work/upper:256x192/refresh-400.png" 256x192+0+0
    same lower "$work/lower:256x192/refresh-400.png" 256x192+0+192
    convert \( "$stacked" -crop 256x192+0+0 +repage \) \( "$stacked" -crop 256x192+0+192 +repage \) \
        +append "$work/side.png"
    ae=$(compare -metric AE "$work/side:512x192/refresh-400.png" "$work/side.png" null: 2>&1)
    [ "$ae" = 0 ] || fail "side: $ae pixels differ"
fi

# --transcript: the walk bumps into one thing; its description, word for word from the
# catalogue, comes before the picture's path.
"$game" --headless --replay "$data/walk.keys" --transcript --screenshot-dir "$work/replay" \
    >"$work/out"
[ "$(wc -l <"$work/out")" -eq 2 ] || fail "--transcript: want one description: $(cat "$work/out")"
line=$(head -1 "$work/out")
grep -qF "\"${line//\"/\\\"}\"," "$messages" || fail "--transcript: '$line' is not a description"

finish
