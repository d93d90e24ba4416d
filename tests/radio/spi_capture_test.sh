#!/usr/bin/env bash
# The runner's radio bus capture: `spi on` / `spi off` are taken, anything
# else after `spi` is refused, and only well-formed transfer lines appear.
. "$(dirname "$0")/../support/runner_lib.sh" "$1"
runner="$build/velmora-headless"
tmp=$work

(cd "$build" && "$runner" >"$tmp/out" 2>"$tmp/err") <<'CMDS'
wait 200
spi on
wait 300
print clock
spi off
wait 100
spi sideways
spi
print clock
quit
CMDS
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc"

grep -q 'cannot run "spi on"' "$tmp/err" && fail "spi on refused"
grep -q 'cannot run "spi off"' "$tmp/err" && fail "spi off refused"
grep -q 'cannot run "spi sideways"' "$tmp/err" || fail "spi sideways accepted"
grep -q 'cannot run "spi"' "$tmp/err" || fail "bare spi accepted"

# Every capture line names a chip, a clock and whole upper-case hex bytes,
# and none comes after the capture is off (the second clock line).
bad=$(grep '^spi ' "$tmp/out" | grep -Ev '^spi (CYRF6936|A7105|CC2500|NRF24L01) [0-9]+( [0-9A-F]{2})+$')
[ -z "$bad" ] || fail "malformed capture lines: $bad"
after=$(sed -n '/^clock: /,$p' "$tmp/out" | grep -c '^spi ' || true)
[ "$after" = 0 ] || fail "$after capture lines after spi off"
[ "$(grep -c '^clock: ' "$tmp/out")" = 2 ] || fail "clock lines missing: $(cat "$tmp/out")"

finish "spi capture"
