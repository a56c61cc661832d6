#!/usr/bin/env bash
# What the window remembers and how it starts, on private Xvfb displays: on wide, low screens
# (1024 x 600, 1024 x 768, 1366 x 768) the first window is side by side at scale 2, placed by the window manager (no
# position of its own); F9 to side by side, a resize and Escape, then a new start: side by side
# at that size, where it was, and a second window opened meanwhile is placed by the window
# manager, not on the first; F9 in full screen and Escape: the new layout remembered with its
# own size; a settings.conf with a typo: its other lines count, the typo is named, the file is
# left; a garbage settings.conf: the default window, each line named, and after F9 the new file
# with the old one kept as settings.conf.bad; a
# read-only config folder: the game plays and says once that the settings cannot be saved;
# --no-settings reads and writes nothing; Escape or Enter held down before the start does
# nothing until let go and pressed again.
# usage: tests/desktop/settings.sh BUILD_DIR
set -u
build=${1:?usage: settings.sh BUILD_DIR}
. "$(dirname "$0")/../checks.sh"
. "$(dirname "$0")/display.sh"
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
need_tools settings Xvfb openbox xdotool xwininfo xprop import compare convert identify

work=$(mktemp -d)
mounted="" first_pid=""
cleanup() {
    stop game_pid first_pid wm_pid xvfb_pid
    [ -z "$mounted" ] || umount "$mounted"
    if [ -n "${SETTINGS_KEEP:-}" ]; then echo "settings: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# start_game CONFIG ARGS...: the game with XDG_CONFIG_HOME=CONFIG on the title page of 12:34:56.
start_game() {
    local config=$1
    shift
    : >"$work/stdout"
    XDG_CONFIG_HOME=$config HOME=$work/home timeout -k 10 200 "$game" --clock 12:34:56 \
        --screenshot-dir "$work/shots" "$@" >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    window=$(game_window)
    [ -n "$window" ] || die "no window: $(cat "$work/stderr")"
}
# Bounded: --sync waits for as long as the window manager keeps the focus elsewhere, which with
# two windows of the game open may be for ever.
focus() {
    timeout 30 xdotool windowactivate --sync "$window" 2>/dev/null ||
        timeout 30 xdotool windowfocus --sync "$window" || fail "the window never took the focus"
}
quit_game() {  # Escape, and the game ends with exit code 0
    focus
    xdotool key Escape
    until_true 10 sh -c "! kill -0 $game_pid 2>/dev/null" || die "Escape did not quit"
    wait "$game_pid"
    rc=$?
    game_pid=""
    [ "$rc" -eq 0 ] || fail "exit code $rc after Escape: $(cat "$work/stderr")"
}
size() { xwininfo -id "$window" | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}'; }
where() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}'
}
has_size() { [ "$(size)" = "$1" ]; }
# picture: F12, and the path of the picture it wrote is left in $shot.
picture() {
    local count
    count=$(grep -c '\.png$' "$work/stdout")
    xdotool key F12
    until_true 10 sh -c "[ \$(grep -c '\.png\$' '$work/stdout') -gt $count ]" || return 1
    shot=$(grep '\.png$' "$work/stdout" | tail -1)
}
stderr_lines() { grep -c . "$work/stderr"; }
# A picture that is not the title page: the round has begun.
round_shown() { picture && ! same_picture "$shot" "$work/ref/refresh-119.png"; }

mkdir -p "$work/home" "$work/shots" "$work/ref"
timeout 60 "$runner" --clock 12:34:56 --refreshes 120 --out "$work/ref" >/dev/null || die "runner failed"

# ---- Wide, low screens under openbox ---------------------------------------------------------
# On 768 pixels stacked at 2 would fit only without the manager's frame.
for screen in 1024x600 1024x768 1366x768; do
    start_x "$screen" wm
    rm -rf "$work/config"
    start_game "$work/config"
    until_true 10 has_size 1024x384 ||
        fail "$screen: the first window is $(size), want 1024x384 (side by side, scale 2)"
    xprop -id "$window" WM_NORMAL_HINTS | grep -q 'user specified location' &&
        fail "$screen: the first window asks for a position of its own"
    quit_game
    grep -qx 'layout = side' "$work/config/plinthwaveorchid/settings.conf" && grep -qx 'size = 1024 384' "$work/config/plinthwaveorchid/settings.conf" ||
        fail "$screen: settings.conf after the first window: $(cat "$work/config/plinthwaveorchid/settings.conf")"
    stop wm_pid xvfb_pid
done

# ---- F9, a resize, Escape and again, under openbox on 1600 x 1200 ---------------------------
start_x 1600x1200 wm
rm -rf "$work/config"
start_game "$work/config"
until_true 10 has_size 768x1152 || fail "1600x1200: the first window is $(size), want 768x1152"
focus
xdotool key F9
until_true 10 has_size 1536x576 || fail "F9: the window is $(size), want 1536x576"
timeout 30 xdotool windowsize --sync "$window" 1100 450
timeout 30 xdotool windowmove --sync "$window" 200 300
until_true 10 has_size 1100x450 || fail "the resize: the window is $(size)"
was=$(where)
quit_game
start_game "$work/config"
until_true 10 has_size 1100x450 || fail "started again: the window is $(size), want 1100x450"
until_true 10 sh -c "[ \"\$(xwininfo -id $window | awk '/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} END {print x \",\" y}')\" = $was ]" ||
    fail "started again at $(where), want $was"
focus
picture || die "F12 wrote nothing: $(cat "$work/stderr")"
[ "$(identify -format '%wx%h' "$shot")" = 512x192 ] || fail "started again: the layout is not side by side"
# A second window while the first is open: the window manager places it, not on the first.
first_window=$window first_pid=$game_pid
placed=$(grep '^position = ' "$work/config/plinthwaveorchid/settings.conf") || fail "no place remembered"
start_game "$work/config"
# Shown, so placed: the manager places a window before it shows it.
second_shown() {
    window=$(xdotool search --name '^plinthwaveorchid' | grep -vx "$first_window" | head -1)
    [ -n "$window" ] && xwininfo -id "$window" | grep -q IsViewable
}
until_true 10 second_shown || die "no second window: $(cat "$work/stderr")"
[ "$(where)" != "$was" ] || fail "the second window lies on the first, at $was"
xprop -id "$window" WM_NORMAL_HINTS | grep -q 'user specified location' &&
    fail "the second window asks for the first's position"
quit_game
window=$first_window game_pid=$first_pid first_pid=""
quit_game
# The second window, closed first, leaves the first's place remembered.
grep -qx "$placed" "$work/config/plinthwaveorchid/settings.conf" ||
    fail "the second window moved the place remembered: $(cat "$work/config/plinthwaveorchid/settings.conf")"
cp "$work/config/plinthwaveorchid/settings.conf" "$work/side.conf"
# The command line wins for the run, and what it chose is remembered.
start_game "$work/config" --layout upper
until_true 10 has_size 1536x1152 || fail "--layout upper: the window is $(size), want 1536x1152"
quit_game
grep -qx 'layout = upper' "$work/config/plinthwaveorchid/settings.conf" || fail "--layout upper not remembered"
[ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"

# F9 in full screen, then Escape: the new layout is remembered with its own window size.
start_game "$work/config-full"
until_true 10 has_size 768x1152 || fail "a fresh start: the window is $(size), want 768x1152"
focus
xdotool key F11
until_true 10 has_size 1600x1200 || fail "F11: the window is $(size), not the screen"
xdotool key F9
picture && [ "$(identify -format '%wx%h' "$shot")" = 512x192 ] ||
    fail "F9 in full screen: not side by side"
quit_game
conf=$work/config-full/plinthwaveorchid/settings.conf
grep -qx 'layout = side' "$conf" && grep -qx 'size = 1536 576' "$conf" && grep -qx 'fullscreen = yes' "$conf" ||
    fail "F9 in full screen, then Escape: settings.conf says: $(cat "$conf")"

# --no-settings: the default window, and nothing written.
cp "$work/config/plinthwaveorchid/settings.conf" "$work/before.conf"
start_game "$work/config" --no-settings
until_true 10 has_size 768x1152 || fail "--no-settings: the window is $(size), want 768x1152"
focus
xdotool key F9
until_true 10 has_size 1536x576 || fail "--no-settings, F9: the window is $(size)"
quit_game
cmp -s "$work/before.conf" "$work/config/plinthwaveorchid/settings.conf" || fail "--no-settings wrote settings.conf"
start_game "$work/nowhere" --no-settings
quit_game
[ ! -e "$work/nowhere" ] || fail "--no-settings made the config folder"

# A settings.conf with one typo among its lines: the others count, the size and place come back;
# the typo is named in one line, and the file is left as it is (nothing was changed).
conf=$work/config/plinthwaveorchid/settings.conf
{ cat "$work/side.conf"; echo 'fulscreen = yes'; } >"$conf"
cp "$conf" "$work/typo.conf"
start_game "$work/config"
until_true 10 has_size 1100x450 || fail "a typo: the window is $(size), want 1100x450"
until_true 10 sh -c "[ \"\$(xwininfo -id $window | awk '/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4} END {print x \",\" y}')\" = $was ]" ||
    fail "a typo: the window is at $(where), want $was"
quit_game
[ "$(stderr_lines)" -eq 1 ] && grep -qx "plinthwaveorchid: the settings file '$conf': line $(wc -l <"$work/typo.conf"): unknown setting 'fulscreen'; the line is skipped" "$work/stderr" ||
    fail "a typo: stderr says: $(cat "$work/stderr")"
cmp -s "$work/typo.conf" "$conf" || fail "a typo: settings.conf was rewritten: $(cat "$conf")"
[ ! -e "$conf.bad" ] || fail "a typo: settings.conf.bad was made"

# A garbage settings.conf: the default window, each faulty line named. Nothing is written over
# it until the window changes (F9): then the new file, and the old one kept as settings.conf.bad.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe' >"$conf"
cp "$conf" "$work/garbage.conf"
start_game "$work/config"
until_true 10 has_size 768x1152 || fail "garbage settings: the window is $(size), want 768x1152"
focus
xdotool key F9
until_true 10 has_size 1536x576 || fail "garbage settings, F9: the window is $(size)"
quit_game
[ "$(LC_ALL=C grep -c "^plinthwaveorchid: the settings file '$conf': line [123]: .*; the line is skipped$" "$work/stderr")" -eq 3 ] &&
    LC_ALL=C grep -q "^plinthwaveorchid: the settings file '$conf': line 1: wants NAME = VALUE, got '.*PNG'; the line is skipped$" "$work/stderr" &&
    grep -qx "plinthwaveorchid: the settings file '$conf' was not read whole; the old one is kept as '$conf.bad'" "$work/stderr" &&
    [ "$(stderr_lines)" -eq 4 ] || fail "garbage settings: stderr says: $(cat "$work/stderr")"
cmp -s "$work/garbage.conf" "$conf.bad" || fail "garbage settings: the old file is not kept as settings.conf.bad"
grep -qx 'layout = side' "$conf" || fail "garbage settings: F9 not remembered: $(cat "$conf")"

# A read-only config folder: the game plays, and says once that the settings cannot be saved.
mkdir -p "$work/ro"
if mount -t tmpfs -o size=64k,ro tmpfs "$work/ro" 2>/dev/null; then
    mounted=$work/ro
elif [ "$(id -u)" -ne 0 ]; then
    chmod 555 "$work/ro"
else
    echo "read-only config folder: not tried (mounting is not allowed here)"
fi
if [ -n "$mounted" ] || [ "$(id -u)" -ne 0 ]; then
    start_game "$work/ro"
    focus
    xdotool key F9 F9 F9 F9
    xdotool key --delay 0 Return
    until_true 10 round_shown || fail "read-only: START did not start the round"
    # Four F9s come back to the first size: once F12's picture is written, the game has taken
    # them all (it takes events in order).
    until_true 10 has_size 768x1152 || fail "read-only: F9 four times: the window is $(size)"
    quit_game
    [ "$(stderr_lines)" -eq 1 ] && grep -q '^plinthwaveorchid: the settings cannot be saved: ' "$work/stderr" ||
        fail "read-only: stderr says: $(cat "$work/stderr")"
fi

# ---- Keys held before the start (under openbox, which gives the new window the focus) -------
# Escape held down while the game starts: it does not quit, however long the key repeats.
xdotool keydown Escape
start_game "$work/config" --no-settings
focus
sleep 2  # time for the X server's key repeat (after 660 ms, then 25 a second) to send more
# The game takes events in order, so once F12's picture is written it has taken every Escape
# before it, whatever the machine's load.
picture && kill -0 "$game_pid" 2>/dev/null || fail "Escape held before the start quit the game"
xdotool keyup Escape
picture && kill -0 "$game_pid" 2>/dev/null || fail "Escape let go quit the game"
if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then quit_game; fi
# Enter held down while the game starts: START is not pressed until Enter is let go and pressed.
xdotool keydown Return
start_game "$work/config" --no-settings
focus
sleep 2
picture || die "held Enter: F12 wrote nothing: $(cat "$work/stderr")"
same_picture "$shot" "$work/ref/refresh-119.png" || fail "Enter held before the start pressed START"
xdotool keyup Return
xdotool key --delay 0 Return
until_true 10 round_shown || fail "Enter pressed again did not press START"
quit_game

finish
