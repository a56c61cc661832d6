#!/usr/bin/env bash
# A program's man page and its --help name the same long options: each one --help lists is
# described in the page's OPTIONS section, and each one described there is listed by --help.
# To show that the comparison can fail, it is also made with a copy of the page that lacks the
# first option, and with one that describes an option the program does not have: each must be
# reported.
# usage: tests/release/man-options.sh MAN_PAGE PROGRAM
set -u
page=${1:?usage: man-options.sh MAN_PAGE PROGRAM}
program=${2:?usage: man-options.sh MAN_PAGE PROGRAM}
. "$(dirname "$0")/../checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The option that begins each line of --help that begins with one (after a short one, as "-h, ").
help_options() {
    timeout 20 "$program" --help | sed -n 's/^  *\(-[A-Za-z], \)\{0,1\}\(--[a-z0-9-]*\).*/\2/p' | sort -u
}
# The line number and long option of each paragraph's tag (the line after .TP) in the OPTIONS
# section, in the page's order; and those options alone, sorted.
man_tags() {  # PAGE
    awk '/^\.SH / { options = ($2 == "OPTIONS") }
        options && tag { if (match($0, /\\-\\-[a-z0-9]+(\\-[a-z0-9]+)*/)) print NR, substr($0, RSTART, RLENGTH); tag = 0 }
        options && /^\.TP/ { tag = 1 }' "$1" | sed 's/\\-/-/g'
}
man_options() { man_tags "$1" | cut -d' ' -f2 | sort -u; }  # PAGE
differences() {  # PAGE: one line for each option that only --help or only the page has
    comm -3 "$work/help" <(man_options "$1") |
        sed 's/^\t\(.*\)/\1 is in the man page, not in --help/; t; s/$/ is in --help, not in the man page/'
}

help_options >"$work/help"
[ -s "$work/help" ] || die "$program --help lists no options"
differences "$page" >"$work/found"
[ ! -s "$work/found" ] || fail "$(basename "$page"): $(cat "$work/found")"

# The comparison must see an option left out of the page, and one the program lacks.
read -r tag_line first < <(man_tags "$page")
sed "${tag_line}d" "$page" >"$work/dropped.6"
differences "$work/dropped.6" | grep -qx -- "$first is in --help, not in the man page" ||
    fail "an option dropped from the page ($first) is not reported"
sed '/^\.SH OPTIONS/a .TP\n.B \\-\\-no\\-such\\-option\nNothing.' "$page" >"$work/added.6"
differences "$work/added.6" | grep -qx -- "--no-such-option is in the man page, not in --help" ||
    fail "an option the program lacks, described in the page, is not reported"
finish
