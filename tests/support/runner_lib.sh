# Shared by the script tests that drive the headless runner. Source it with
# the build directory as its argument:
#   . "$(dirname "$0")/../support/runner_lib.sh" "$1"
# It sets `build` (absolute), `work` (a scratch folder removed at exit) and
# `fs` (the file system copy inside it), and counts failures for `finish`.
set -u
build=$(cd "${1:?build directory}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fs=$work/filesystem/deri7z
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# expect_text NAME EXPECTED ACTUAL: fails NAME when the texts differ, with
# the first lines of their difference.
expect_text() {
    if [ "$2" != "$3" ]; then
        fail "$1"
        diff <(echo "$2") <(echo "$3") | head -10
    fi
}

# A fresh copy of the build's file system in $work, so that whatever a run
# saves never reaches the build's own.
fresh_filesystem() {
    rm -rf "$work/filesystem"
    cp -r "$build/filesystem" "$work/"
}

# run_commands CMD...: the runner in $work, fed the commands one a line;
# its output goes where the caller sends it.
run_commands() {
    (cd "$work" && printf '%s\n' "$@" | "$build/velmora-headless")
}

# use_model1 MODEL_TEXT: the start-up model is model 1, holding MODEL_TEXT
# (printf escapes such as \n are expanded).
use_model1() {
    printf 'current_model=1\n' >"$fs/tx.ini"
    printf '%b' "$1" >"$fs/models/model1.ini"
}

# ch LINE N: the value of channel N in a "channels:" line.
ch() { awk -v n="$2" '{print $(n + 1)}' <<<"$1"; }

# Every file of the copy with its checksum, to see what a run wrote.
snapshot() { (cd "$fs" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

# finish NAME: the closing line; fails the test on any failure (a count as
# exit status would wrap at 256).
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$1: $failures failure(s)"
        exit 1
    fi
    echo "$1: all checks passed"
    exit 0
}
