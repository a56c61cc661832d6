#!/usr/bin/env python3
"""The package check reads the programs a test script starts from where its code starts one:
not from the text of its messages, its awk or sed code, a case's patterns, a loop's list or the
names of its functions, any of which could name a program that some machines have installed.
Each case: a line of shell code, the words it starts as programs.
    tests/packages/command_words.py SOURCE_DIR"""
import importlib.util
import os
import sys
import tempfile

CASES = [
    ("awk '{print $1}' file", ["awk"]),
    ('echo "done (see the log)"; sed -n "/x/{p;q}" f', ["echo", "sed"]),
    ('fail "the window (title) is wrong: $(xprop -id 1)"', ["fail", "xprop"]),
    ("for file in a b; do cat \"$file\"; done", ["cat"]),
    ("case $x in\n  print) size=1 ;;\n  last|w) ;;\nesac", []),
    ("timeout -s KILL 60 xdotool key x && env -u DISPLAY FOO=1 import -window root p",
     ["timeout", "xdotool", "env", "import"]),
    ("exec 9>lock; flock -w 9 9 || die x", ["flock", "die"]),
    ("list=(clang desmume); \"${runner[@]}\" --x; (( i++ ))", []),
    ("trap 'kill $pid; rm -f t' EXIT; bash -c 'xwd -root' ", ["trap", "kill", "rm", "bash", "xwd"]),
    ("cat <<END\nprint this\nEND\ngrep -q x f", ["cat", "grep"]),
    ("x=$(convert a b) y=`identify c`", ["convert", "identify"]),
]

source = sys.argv[1]
located = importlib.util.spec_from_file_location(
    "check_packages", os.path.join(source, "scripts", "check-packages.py"))
check = importlib.util.module_from_spec(located)
located.loader.exec_module(check)
failed = 0
scratch = tempfile.TemporaryDirectory()
for i, (code, want) in enumerate(CASES):
    script = os.path.join(scratch.name, "case-%d.sh" % i)
    with open(script, "w") as f:
        f.write(code + "\n")
    got = check.script_words(script)
    if sorted(got) != sorted(want):
        print("FAIL: %r starts %s, want %s" % (code, sorted(got), sorted(want)))
        failed += 1
sys.exit(1 if failed else 0)
