#!/usr/bin/env bash
# The window on a private Xvfb display, under a real window manager (openbox) and with none:
# the first window and its frame fit the screen's work area at the largest whole scale that
# fits (with --gap 16 on 1600 x 1200, scale 2), and under a manager whose title bar is taller
# than a typical one its layout is chosen again with that frame; after each F9 the window stays on the screen;
# F11 and --fullscreen cover the screen and show the whole picture, with and without a manager,
# and a layout changed meanwhile is fitted on the way back; the window's minimum size is one
# screen and its icon is set; --gap-colour and --swap-screens show in the window; F12 pictures
# land in the pictures folder that user-dirs.dirs names (else ~/Pictures), in a folder of the
# game's own, enlarged by --screenshot-scale. Screenshots are compared, scaled down, with the
# headless runner's pictures.
# usage: tests/desktop/wm.sh BUILD_DIR
set -u
build=${1:?usage: wm.sh BUILD_DIR}
. "$(dirname "$0")/../checks.sh"
. "$(dirname "$0")/display.sh"
game=$build/host/desktop/plinthwaveorchid
runner=$build/plinthwaveorchid-headless
need_tools wm Xvfb openbox xdotool xwininfo xprop import compare convert identify

work=$(mktemp -d)
cleanup() {
    stop game_pid wm_pid xvfb_pid
    if [ -n "${WM_KEEP:-}" ]; then echo "wm: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# start_game ARGS...: the game on the title page of 12:34:56, pictures in $work/home, its hint
# gone.
start_game() {
    HOME=$work/home timeout -k 10 200 "$game" --no-settings --clock 12:34:56 "$@" >"$work/stdout" 2>"$work/stderr" &
    game_pid=$!
    window=$(game_window)
    [ -n "$window" ] || die "no window: $(cat "$work/stderr")"
    # The first key takes the title page's hint away: the window shows the screens alone.
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key shift
}

# The window's inside (x y w h on the screen) and the manager's frame (left right top bottom).
geometry() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}
frame() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ',' | grep . || echo 0 0 0 0
}
# fits CANVAS_W CANVAS_H: the window shows the canvas at a whole scale, it and its frame lie on
# the screen, and one scale more would not have fitted.
fits() {
    local x y w h l r t b s
    read -r x y w h < <(geometry)
    read -r l r t b < <(frame)
    s=$((w / $1))
    [ "$s" -ge 1 ] && [ "$w" -eq $(($1 * s)) ] && [ "$h" -eq $(($2 * s)) ] || return 1
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$screen_w" ] &&
        [ $((y + h + b)) -le "$screen_h" ] || return 1
    [ $(($1 * (s + 1) + l + r)) -gt "$screen_w" ] || [ $(($2 * (s + 1) + t + b)) -gt "$screen_h" ]
}
covers_screen() { [ "$(geometry)" = "0 0 $screen_w $screen_h" ]; }
describe() { echo "window $(geometry), frame $(frame), screen ${screen_w}x$screen_h"; }

# shows PICTURE [root]: the window (or the whole screen, where the picture lies centred at the
# largest whole scale) scaled down to the picture's size is the picture.
shows() {
    local pw ph s
    read -r pw ph < <(identify -format '%w %h' "$1")
    if [ "${2:-}" = root ]; then
        import -window root "$work/seen.png" 2>/dev/null || return 1
        s=$((screen_w / pw < screen_h / ph ? screen_w / pw : screen_h / ph))
        convert "$work/seen.png" -crop "$((pw * s))x$((ph * s))+$(((screen_w - pw * s) / 2))+$(((screen_h - ph * s) / 2))" \
            +repage "$work/seen.png"
    else
        import -window "$window" "$work/seen.png" 2>/dev/null || return 1
    fi
    convert "$work/seen.png" -sample "${pw}x$ph!" "$work/seen-small.png" &&
        same_picture "$work/seen-small.png" "$1"
}

# picture_in FOLDER: F12 prints the path of a new picture in FOLDER; it is left in $shot.
picture_in() {
    : >"$work/stdout"
    xdotool key F12
    until_true 10 grep -q '\.png$' "$work/stdout" || fail "F12 printed no path: $(cat "$work/stderr")"
    shot=$(tail -1 "$work/stdout")
    case "$shot" in
        "$1/plinthwaveorchid-"*.png) [ -f "$shot" ] || fail "F12: no file $shot" ;;
        *) fail "F12 wrote $shot, not into $1/" ;;
    esac
}

# full_screen_round PICTURE NEXT W H WHERE: F11 covers the screen and shows PICTURE whole; F9
# there shows NEXT whole; F11 back fits the window to the new layout's canvas, W x H.
full_screen_round() {
    xdotool key F11
    until_true 10 covers_screen || fail "$5, F11: not full screen: $(describe)"
    until_true 10 shows "$1" root || fail "$5, F11: the screen does not show the whole picture"
    xdotool key F9
    until_true 10 shows "$2" root || fail "$5, F9 in full screen: not the next layout whole"
    xdotool key F11
    until_true 10 fits "$3" "$4" || fail "$5, F11 back after F9: $(describe)"
}

# The references: the title page, and the screens as the options and layouts put them.
mkdir -p "$work/ref" "$work/home"
timeout 60 "$runner" --clock 12:34:56 --refreshes 120 --out "$work/ref" >/dev/null || die "runner failed"
title=$work/ref/refresh-119.png
convert "$title" -crop 256x192+0+0 +repage "$work/upper.png"
convert "$title" -crop 256x192+0+192 +repage "$work/lower.png"
convert "$work/upper.png" -size 256x16 xc:'#00ff00' "$work/lower.png" -append "$work/gap-green.png"
convert "$work/upper.png" "$work/lower.png" +append "$work/side.png"
convert "$work/upper.png" -size 16x192 xc:'#00ff00' "$work/lower.png" +append "$work/side-gap-green.png"
convert "$work/lower.png" "$work/upper.png" -append "$work/swapped.png"

# ---- Under openbox, on 1600 x 1200 -----------------------------------------------------------
start_x 1600x1200 wm
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >"$work/user-dirs.dirs"
mkdir -p "$work/home/.config" && cp "$work/user-dirs.dirs" "$work/home/.config/"
start_game --layout stacked --gap 16 --gap-colour 00ff00 --screenshot-scale 2
until_true 10 fits 256 400 || fail "--gap 16: the window does not fit: $(describe)"
[ "$(geometry | cut -d' ' -f3-)" = "512 800" ] || fail "--gap 16: want 512x800: $(describe)"
until_true 10 shows "$work/gap-green.png" || fail "the window does not show the screens with a green gap"
xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 256 by 192' ||
    fail "no minimum size of one screen: $(xprop -id "$window" WM_NORMAL_HINTS)"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "no window icon"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

# F9 through side (528 x 192 with the gap), upper and lower, back to stacked.
for size in "528 192" "256 192" "256 192" "256 400"; do
    xdotool key F9
    # shellcheck disable=SC2086
    until_true 10 fits $size || fail "F9 to a canvas of $size: $(describe)"
done

# F12: the picture lands in the pictures folder of user-dirs.dirs, twice the native size.
picture_in "$work/home/Bilder/plinthwaveorchid"
[ "$(identify -format '%wx%h' "$shot" 2>/dev/null)" = 512x768 ] || fail "F12 picture is not 512x768"
convert "$shot" -sample 256x384! "$work/shot-small.png" && same_picture "$work/shot-small.png" "$title" ||
    fail "the F12 picture is not the title page"

full_screen_round "$work/gap-green.png" "$work/side-gap-green.png" 528 192 openbox
stop game_pid

start_game --fullscreen --swap-screens
until_true 10 covers_screen || fail "--fullscreen: not full screen: $(describe)"
until_true 10 shows "$work/swapped.png" root || fail "--swap-screens: the lower screen is not on top"
stop game_pid

# Without user-dirs.dirs, pictures go to ~/Pictures/plinthwaveorchid.
rm "$work/home/.config/user-dirs.dirs"
start_game
until_true 10 fits 256 384 || fail "stacked: $(describe)"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
picture_in "$work/home/Pictures/plinthwaveorchid"
stop game_pid wm_pid xvfb_pid

# ---- Under openbox with a title bar of 40 pixels, on 1600 x 1184 ----------------------------
# The first layout is chosen with a typical frame (stacked and side by side tie at 3), then
# again with this one, with which stacked fits only at 2: side by side at 3.
sed 's|<size>8</size>|<size>20</size>|' /etc/xdg/openbox/rc.xml >"$work/rc-tall.xml"
start_x 1600x1184 wm "$work/rc-tall.xml"
start_game
until_true 10 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q ' = 1, 1, 40, 5'" ||
    die "the taller title bar: not the frame the case is for: $(frame)"
until_true 10 fits 512 192 || fail "a title bar of 40 pixels: $(describe)"
[ "$(geometry | cut -d' ' -f3-)" = "1536 576" ] || fail "a title bar of 40 pixels: want 1536x576: $(describe)"
stop game_pid wm_pid xvfb_pid

# ---- No window manager, on 1280 x 1024 -------------------------------------------------------
start_x 1280x1024
start_game
until_true 10 fits 256 384 || fail "no manager: $(describe)"
until_true 10 shows "$title" || fail "no manager: the window does not show the title page"
xdotool windowfocus --sync "$window"
xdotool key F9
until_true 10 fits 512 192 || fail "no manager, F9: $(describe)"
until_true 10 shows "$work/side.png" || fail "no manager, F9: the window does not show both screens"
full_screen_round "$work/side.png" "$work/upper.png" 256 192 "no manager"
until_true 10 shows "$work/upper.png" || fail "no manager, F11 back: the window does not show the upper screen"
xdotool key Escape
until_true 10 sh -c "! kill -0 $game_pid 2>/dev/null" || fail "Escape did not quit"
[ ! -s "$work/stderr" ] || fail "stderr: $(cat "$work/stderr")"

finish
