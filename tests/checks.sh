# Helpers for the test scripts, sourced by them: counting failures, bounded waiting, pictures.
# shellcheck shell=bash
failures=0
fail() {  # MESSAGE: one failure more; the script goes on
    echo "FAIL: $*"
    failures=$((failures + 1))
}
die() {  # MESSAGE: a failure after which nothing more can be checked
    echo "FAIL: $*"
    exit 1
}
# until_true SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds or time runs out.
until_true() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}
same_picture() {  # A B: every pixel equal
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
finish() {  # the verdict as the exit code
    [ "$failures" -eq 0 ] && echo "all passed"
    exit $((failures > 0))
}
