# The command line of both programs: --help and --version answer on stdout
# and start nothing; a wrong option, a missing or bad value says why on
# stderr with the usage and exits 2; --filesystem finds the file system
# elsewhere, or says which folder it missed and shows the USB screen.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"

# run_cli NAME PROGRAM ARGS...: stdout, stderr and exit code of one start,
# with no display and nothing on stdin, from the scratch folder.
run_cli() {
    local name=$1 program=$2
    shift 2
    (cd "$work" && env -u DISPLAY "$build/$program" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err")
    echo $? >"$work/$name.rc"
}
rc() { cat "$work/$1.rc"; }

for program in velmora velmora-headless; do
    run_cli help $program --help
    [ "$(rc help)" = 0 ] || fail "$program --help: exit $(rc help)"
    [ ! -s "$work/help.err" ] || fail "$program --help wrote on stderr: $(cat "$work/help.err")"
    for option in --help --version --filesystem --clock-start; do
        grep -q -- "$option" "$work/help.out" || fail "$program --help does not name $option"
    done

    run_cli version $program --version
    [ "$(rc version)" = 0 ] || fail "$program --version: exit $(rc version)"
    grep -qx 'VORU-7r-Oda-[0-9.]*-.*' "$work/version.out" || fail "$program --version: $(cat "$work/version.out")"

    # Each refusal: exit 2, nothing on stdout, the reason then the usage.
    while IFS='|' read -r args reason; do
        # shellcheck disable=SC2086
        run_cli bad $program $args
        [ "$(rc bad)" = 2 ] || fail "$program $args: exit $(rc bad), expected 2"
        [ ! -s "$work/bad.out" ] || fail "$program $args wrote on stdout: $(cat "$work/bad.out")"
        [ "$(sed -n 1p "$work/bad.err")" = "$program: $reason" ] ||
            fail "$program $args: first line $(sed -n 1p "$work/bad.err")"
        sed -n 2p "$work/bad.err" | grep -q "^usage: $program " || fail "$program $args: no usage after the reason"
        [ "$(wc -l <"$work/bad.err")" = 2 ] || fail "$program $args: stderr $(cat "$work/bad.err")"
    done <<'CASES'
--frobnicate|unknown option --frobnicate
--clock-start|--clock-start needs a value (MS)
--filesystem|--filesystem needs a value (DIR)
--clock-start 12x|--clock-start 12x: the value is not a whole number of milliseconds
--clock-start -5|--clock-start -5: the value is not a whole number of milliseconds
--clock-start 4294967296|--clock-start 4294967296: the value is past the 32-bit clock (4294967295)
CASES
done

# The window's help lists its keys.
run_cli help velmora --help
for key in 'Shift+a' 'Return / Escape' 'q / a' "' or"; do
    grep -qF "$key" "$work/help.out" || fail "velmora --help does not list the key $key"
done
run_cli bad velmora-headless --hold Nope
[ "$(sed -n 1p "$work/bad.err")" = "velmora-headless: --hold Nope: the value is not a button (TRIMLV- ... Exit)" ] ||
    fail "--hold Nope: $(sed -n 1p "$work/bad.err")"

# --filesystem: the file system found from another working directory, and
# a folder without one named in one console line, on the USB screen.
fresh_filesystem
out=$( (cd / && printf 'wait 4600\nprint page\nprint clock\nquit\n' |
    "$build/velmora-headless" --filesystem "$work" --clock-start 1000) )
grep -qx 'page: Main page dialog: 0' <<<"$out" || fail "--filesystem $work: $(grep page: <<<"$out")"
grep -qx 'clock: 5600' <<<"$out" || fail "--clock-start 1000: $(grep clock: <<<"$out")"
out=$( (cd "$work" && printf 'wait 500\nprint page\nquit\n' | "$build/velmora-headless" --filesystem "$work/none") )
[ "$(grep -c 'File system not found' <<<"$out")" = 1 ] || fail "missing file system: $out"
grep -qx "File system not found: $work/none/filesystem/deri7z" <<<"$out" || fail "missing folder not named: $out"
grep -qx 'page: (none) dialog: 0' <<<"$out" || fail "no USB screen without a file system: $out"

finish command_line
