#!/usr/bin/env bash
# The input self-check as an automation run starts it (under a virtual
# display, see scripts/with-display): a folder that cannot be made ends the
# client at once with status 1 and its error line. With
# VARNHOLT_INPUT_CHECK_FULL=1 it also plays the whole check on the default
# data: ten PASS lines, the six screenshots and status 0. That run needs a
# machine that draws a match at a few frames a second.
# Usage: varnholt_input_check.sh PROGRAM FIXTURES_DIR DATA_DIR
set -u
tool="$1"
fixtures="$2"
data="$3"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

: >"$scratch/file"
timeout 90 "$tool" --data "$fixtures/mini" --profile "$scratch/profile" --input-check "$scratch/file/under" \
    >"$scratch/bad.out" 2>"$scratch/bad.err"
status=$?
[ "$status" -eq 1 ] || fail "an uncreatable folder: status 1, got $status"
grep -q 'error client::inputcheck: cannot create the input check folder: ' "$scratch/bad.err" ||
    fail "an uncreatable folder: its error line: $(tail -3 "$scratch/bad.err")"

if [ "${VARNHOLT_INPUT_CHECK_FULL:-}" = 1 ]; then
    out="$scratch/check"
    timeout 400 "$tool" --data "$data" --profile "$scratch/profile" --input-check "$out" --speed 3 \
        >"$scratch/full.out" 2>"$scratch/full.err"
    status=$?
    [ "$status" -eq 0 ] || fail "the full check: status 0, got $status: $(cat "$out/results.txt" 2>/dev/null)"
    [ "$(grep -c '^PASS ' "$out/results.txt" 2>/dev/null)" = 10 ] || fail "the full check: ten PASS lines"
    for shot in 01-opening 02a-avatar-selected 02-island-click 03a-dragging 03-box-select 04-right-click-move; do
        [ -s "$out/$shot.png" ] || fail "the full check: $shot.png"
    done
fi
[ "$failures" -eq 0 ] && echo "ok   input check"
[ "$failures" -eq 0 ]
