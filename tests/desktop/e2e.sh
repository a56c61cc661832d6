#!/usr/bin/env bash
# The desktop game end to end, in a window on a private Xvfb display, played with keys sent by
# xdotool: the title page shows in the window; START, then one step to the right moves the robot
# by one cell; the F12 pictures match the headless runner's pictures of the same refreshes (from
# the recording of the session); the recording replayed headless gives the runner's final
# screens; P pauses, F9 changes the layout, Escape quits with exit code 0.
# usage: tests/desktop/e2e.sh BUILD_DIR
set -u
build=${1:?usage: e2e.sh BUILD_DIR}
. "$(dirname "$0")/../checks.sh"
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
need_tools e2e Xvfb xdotool import compare convert

work=$(mktemp -d)
xvfb_pid="" game_pid="" writer_pid=""
cleanup() {
    stop game_pid writer_pid xvfb_pid
    if [ -n "${E2E_KEEP:-}" ]; then echo "e2e: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
window_shows() {  # PICTURE: the window's content, scaled down, is that picture
    import -window "$window" "$work/window.png" 2>/dev/null &&
        convert "$work/window.png" -sample 256x384! "$work/window-small.png" &&
        same_picture "$work/window-small.png" "$1"
}
window_differs() { ! window_shows "$1"; }
# window_region_shows GEOMETRY PICTURE: the window's content, scaled down, is that picture in
# the region GEOMETRY (WxH+X+Y of the picture).
window_region_shows() {
    import -window "$window" "$work/window.png" 2>/dev/null &&
        convert "$work/window.png" -sample 256x384! -crop "$1" +repage "$work/window-part.png" &&
        convert "$2" -crop "$1" +repage "$work/picture-part.png" &&
        same_picture "$work/window-part.png" "$work/picture-part.png"
}
# The title page with the hint across its bottom: the rest as PICTURE, the hint's box below.
shows_hint() { window_region_shows 256x364+0+0 "$1" && window_differs "$1"; }
# The help over the middle of PICTURE: its top and bottom show, its middle does not.
shows_help() {
    window_region_shows 256x60+0+0 "$1" && window_region_shows 256x40+0+344 "$1" && window_differs "$1"
}

# Both Xvfb and the game run under `timeout`, so that they end even if this script is killed.
start_xvfb 1280x1024 "$work" 170

mkdir -p "$work/shots" "$work/ref" "$work/replay" "$work/runner"
timeout 60 "$runner" --clock 12:34:56 --refreshes 120 --out "$work/ref" >/dev/null  # the title page
timeout -k 10 160 "$game" --no-settings --clock 12:34:56 --screenshot-dir "$work/shots" --record "$work/session.keys" \
    >"$work/stdout" 2>"$work/stderr" &
game_pid=$!
window=$(game_window)
[ -n "$window" ] || die "no window: $(cat "$work/stderr")"

# The title page, seen in the window: scaled down by the window's whole scale, it is the
# headless runner's picture, but for a one-line hint in a box across the bottom; the title bar
# carries the same hint. The first key takes the hint away.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 256))
[ "$scale" -ge 2 ] && [ "$WIDTH" -eq $((256 * scale)) ] && [ "$HEIGHT" -eq $((384 * scale)) ] ||
    fail "window is ${WIDTH}x${HEIGHT}, want 256x384 times a whole scale of at least 2"
until_true 10 shows_hint "$work/ref/refresh-119.png" || fail "the window does not show the title page and its hint"
xdotool getwindowname "$window" | grep -qxF "plinthwaveorchid (Enter: START · F1: keys)" ||
    fail "the title page's title bar: $(xdotool getwindowname "$window")"

xdotool windowfocus --sync "$window"
# F1 brings up the help over the middle of the picture (the hint gone: a key was pressed); H
# takes it away, and the window shows the title page as it is.
xdotool key F1
until_true 10 shows_help "$work/ref/refresh-119.png" || fail "F1: no help over the middle of the picture"
xdotool key h
until_true 10 window_shows "$work/ref/refresh-119.png" || fail "H: the help and the hint did not go"
pictures_printed() { grep -c '\.png$' "$work/stdout"; }
more_pictures_than() { [ "$(pictures_printed)" -gt "$1" ]; }
picture() {  # presses F12 and waits for one more path on stdout
    local count
    count=$(pictures_printed)
    xdotool key F12
    until_true 10 more_pictures_than "$count" || return 1
    tail -1 "$work/stdout"
}
# settled_after PICTURE: F12 pictures until one differs from PICTURE and the next is the same
# again, so that the screens are taken once what the last keys did is drawn, however long the
# game took to get there; prints the last.
settled_after() {
    local last now
    last=$1
    for _ in $(seq 100); do
        now=$(picture) || return 1
        if ! same_picture "$1" "$now" && same_picture "$last" "$now"; then
            echo "$now"
            return 0
        fi
        last=$now
    done
    return 1
}
# Keys are tapped: pressed and let go in one request each (no gap between the two events), so
# that the game sees the key for one or two refreshes whatever the machine's load, far below
# the key repeat's delay (5 game frames); a tap shorter than a refresh still counts.
tap() { xdotool key --delay 0 "$1"; }
tap Return
before=$(settled_after "$work/ref/refresh-119.png") || die "START: the round did not show"
tap Right
after=$(settled_after "$before") || die "Right: the screens did not change"

# The robot moved one cell to the right: what changed lies in two neighbouring cells of one row
# of the upper screen, and the robot's cell now shows one cell further on.
one_step() {  # BEFORE AFTER DX: the robot moved by DX (1 or -1) cells from one picture to the next
    local w h x y cx cy
    read -r w h x y < <(convert "$1" "$2" -compose difference -composite -trim \
        -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')
    if [ -z "$y" ] || [ $((x / 8 + 1)) -ne $(((x + w - 1) / 8)) ] ||
        [ $((y / 8)) -ne $(((y + h - 1) / 8)) ] || [ "$y" -ge 192 ]; then
        echo "the change is not one step of one cell: ${w}x${h} at $x,$y"
        return 1
    fi
    cx=$((x / 8 * 8 + (1 - $3) * 4)) cy=$((y / 8 * 8))  # the robot's cell before the step
    convert "$1" -crop "8x8+$cx+$cy" +repage "$work/robot-before.png"
    convert "$2" -crop "8x8+$((cx + 8 * $3))+$cy" +repage "$work/robot-after.png"
    same_picture "$work/robot-before.png" "$work/robot-after.png" ||
        { echo "the robot's new cell does not show the robot"; return 1; }
}
one_step "$before" "$after" 1 || fail "a short press of Right"

# A key held down goes on working (the keyboard is read as key state, the game repeats it):
# holding Right moves the robot on, cell after cell, until it is let go.
moved_on() {
    local now width
    now=$(picture) || return 1
    width=$(convert "$after" "$now" -compose difference -composite -trim -format '%w' info: 2>/dev/null)
    [ "$width" -gt 16 ]
}
xdotool keydown Right
until_true 10 moved_on || fail "holding Right does not move the robot on"
xdotool keyup Right

# P pauses: the title bar says so and the window shows the picture darkened; P again goes on
# and the window shows the game's picture again.
still=$(settled_after "$after") || die "F12 printed no path: $(cat "$work/stderr")"
# Each F12 puts up a notice for two seconds: "Picture saved: PATH" in a box at the top.
until_true 10 window_shows "$still" || fail "the window does not show what F12 wrote"
xdotool key p
until_true 30 sh -c "xdotool getwindowname $window | grep -q paused" || fail "P: no pause shown"
until_true 30 window_differs "$still" || fail "P: the window is not darkened"
xdotool key p
until_true 30 sh -c "xdotool getwindowname $window | grep -qx plinthwaveorchid" ||
    fail "P again: still paused"
until_true 10 window_shows "$still" || fail "P again: the window does not show the game"

# A tap steps the robot back left by one cell.
tap Left
tapped=$(settled_after "$still") || die "Left: the screens did not change"
one_step "$still" "$tapped" -1 || fail "a tap of Left"
until_true 10 window_shows "$tapped" || fail "after the tap the window does not show what F12 wrote"

# F9: side by side; the window takes the new shape, the picture its native size.
xdotool key F9
until_true 30 sh -c "xdotool getwindowgeometry $window | grep -q 'Geometry: $((512 * scale))x$((192 * scale))'" ||
    fail "F9: window is $(xdotool getwindowgeometry "$window" | grep Geometry)"
side=$(picture) || die "F12 printed no path: $(cat "$work/stderr")"
[ "$(identify -format '%wx%h' "$side")" = 512x192 ] || fail "F9: the picture is not 512x192"

xdotool key Escape
until_true 10 sh -c "! kill -0 $game_pid 2>/dev/null" || die "Escape did not quit"
wait "$game_pid"
rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc after Escape"
[ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"

# The recording, with the refresh of each picture: the headless runner's pictures of those
# refreshes are the same (all but the last, side by side, which is only checked for its size).
grep -q '^clock 12:34:56$' "$work/session.keys" || fail "the recording lacks its clock"
mapfile -t noted < <(sed -n 's/^# picture after refresh \([0-9]*\): \(.*\)/\1 \2/p' "$work/session.keys")
[ "${#noted[@]}" -eq "$(pictures_printed)" ] || die "the recording notes ${#noted[@]} pictures"
shots=() last=0
for entry in "${noted[@]}"; do
    shots+=(--shot "${entry%% *}")
    last=${entry%% *}
done
timeout 60 "$runner" --keys "$work/session.keys" "${shots[@]}" --refreshes $((last + 1)) \
    --out "$work/runner" >/dev/null || die "runner failed"
for entry in "${noted[@]::${#noted[@]}-1}"; do
    refresh=${entry%% *} path=${entry#* }
    same_picture "$path" "$work/runner/refresh-$refresh.png" ||
        fail "the picture $path differs from the runner's at refresh $refresh"
done
# The recording replayed headless ends on the runner's final screens.
timeout 60 "$game" --headless --replay "$work/session.keys" --screenshot-dir "$work/replay" >"$work/out" ||
    fail "headless replay: exit code $?"
timeout 60 "$runner" --keys "$work/session.keys" --out "$work/runner" >"$work/runner-out"
cmp -s "$(cat "$work/out")" "$(cat "$work/runner-out")" ||
    fail "headless replay $(cat "$work/out") differs from the runner's $(cat "$work/runner-out")"

# A replay in the window: "Replay" in a box at the top while it runs (the walk is over by
# refresh 401; the script runs to 900), and once it has ended the window shows the final
# screens alone (the notice at the end lasts two seconds).
{ cat "$(dirname "$0")/../data/walk.keys"; echo "end 900"; } >"$work/long-walk.keys"
mkdir -p "$work/walked"
timeout 60 "$runner" --keys "$work/long-walk.keys" --out "$work/walked" >/dev/null || die "runner failed"
walked=$work/walked/refresh-899.png
timeout -k 10 160 "$game" --no-settings --replay "$work/long-walk.keys" >/dev/null 2>"$work/stderr" &
game_pid=$!
window=$(game_window)
[ -n "$window" ] || die "replay: no window: $(cat "$work/stderr")"
# The notice's box: what differs from the final screens lies in the top rows, 6 characters wide.
replay_notice() {
    local w h x y
    import -window "$window" "$work/window.png" 2>/dev/null &&
        convert "$work/window.png" -sample 256x384! "$work/window-small.png" || return 1
    read -r w h x y < <(convert "$work/window-small.png" "$walked" -compose difference -composite \
        -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')
    [ "${y:-1}" -eq 0 ] && [ "$h" -le 20 ] && [ "$w" -eq $((6 * 8 + 2 * 5)) ]
}
until_true 60 replay_notice || fail "replay: no \"Replay\" notice over the walk's end"
until_true 120 window_shows "$walked" || fail "replay: the window does not show the final screens alone"
xdotool windowfocus --sync "$window" key Escape
until_true 10 sh -c "! kill -0 $game_pid 2>/dev/null" || die "replay: Escape did not quit"
wait "$game_pid"
game_pid=""

# A gamepad mappings file that is not a regular file does not hold the window up, not even a pipe
# whose writer never ends behind /proc/self/fd/0 or /dev/stdin: the window opens on the title
# page with one line on stderr saying why the file is not read, and Escape quits. Nor does a
# file of 36,888 mappings (4 MiB), which says nothing.
mkfifo "$work/mappings"
mknod "$work/null-device" c 1 3  # a private copy of the null device's numbers
sleep 300 >"$work/mappings" &    # a writer that stays: the program must not wait for its end
writer_pid=$!
python3 -c '
import sys
with open(sys.argv[1], "w") as f:
    for i in range(36888):
        f.write("05000000%08x00000000%08x,Pad %d,a:b0,b:b1,x:b2,y:b3,platform:Linux,\n" % (i, i, i))
' "$work/many-mappings"
# mappings_case NAME PATH STDIN STDERR: STDERR a pattern for its one line, or empty for none
mappings_case() {
    SDL_GAMECONTROLLERCONFIG_FILE=$2 timeout 60 "$game" --no-settings --clock 12:34:56 \
        --screenshot-dir "$work/shots" <"$3" >/dev/null 2>"$work/stderr" &
    game_pid=$!
    window=$(game_window)
    if [ -z "$window" ]; then
        fail "mappings file $1: no window: $(cat "$work/stderr")"
    else
        until_true 10 shows_hint "$work/ref/refresh-119.png" ||
            fail "mappings file $1: the window does not show the title page"
        xdotool windowfocus --sync "$window" key Escape
    fi
    until_true 10 sh -c "! kill -0 $game_pid 2>/dev/null" ||
        { fail "mappings file $1: Escape did not quit"; kill -KILL "$game_pid"; }
    wait "$game_pid"
    rc=$?
    game_pid=""
    [ "$rc" -eq 0 ] || fail "mappings file $1: exit code $rc"
    if [ -z "$4" ]; then
        [ ! -s "$work/stderr" ] || fail "mappings file $1: stderr: $(cat "$work/stderr")"
    else
        [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "the gamepad mappings file $4" "$work/stderr" ||
            fail "mappings file $1: stderr: $(cat "$work/stderr")"
    fi
}
mappings_case named-pipe "$work/mappings" /dev/null "'.*/mappings' is not a regular file$"
mappings_case fd0-pipe /proc/self/fd/0 "$work/mappings" "'/proc/self/fd/0' is not a regular file$"
mappings_case stdin-pipe /dev/stdin "$work/mappings" "'/dev/stdin' is not a regular file$"
mappings_case fd0-device /proc/self/fd/0 "$work/null-device" "'/proc/self/fd/0' is not a regular file$"
mappings_case folder "$work/shots" /dev/null "'.*/shots' is a directory$"
mappings_case 36888-mappings "$work/many-mappings" /dev/null ""
stop writer_pid

finish
