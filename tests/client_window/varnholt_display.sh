#!/usr/bin/env bash
# The client program with a display, as a new user starts it: it opens its
# window cleared to the start-up colour, logs the frame rate and frame time
# with --frame-log, and ends with status 0 on SIGTERM.
# Usage (under a virtual display, see scripts/with-display):
#   varnholt_display.sh PROGRAM FIXTURES_DIR
set -u
tool="$1"
fixtures="$2"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$tool" --data "$fixtures/mini" --profile "$scratch/profile" --frame-log >"$scratch/out" 2>"$scratch/err" &
pid=$!
for _ in $(seq 60); do
    grep -q 'engine::diagnostics: frame_time: ' "$scratch/err" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
grep -Eq 'engine::diagnostics: fps: [0-9.]+' "$scratch/err" || fail "logs fps"
grep -Eq 'engine::diagnostics: frame_time: [0-9.]+' "$scratch/err" || fail "logs frame_time"
grep -Eq 'diagnostic=' "$scratch/err" && ! grep -E 'diagnostic=' "$scratch/err" | grep -Evq 'diagnostic=(fps|frame_time)$' ||
    fail "logs only fps and frame_time"

# The window (1600 x 900 by the profile's default) shows the clear colour,
# sRGB (0.04, 0.06, 0.10) = (10, 15, 26) within rounding, over its area.
if import -window root "$scratch/screen.png" 2>"$scratch/import.err"; then
    cleared=$(convert "$scratch/screen.png" -format %c histogram:info:- |
        awk '{ gsub(/[():,]/, " "); n = $1; r = $2; g = $3; b = $4;
               if (r >= 9 && r <= 11 && g >= 14 && g <= 16 && b >= 25 && b <= 27) s += n } END { print s + 0 }')
    [ "$cleared" -ge $((1600 * 900 * 9 / 10)) ] || fail "window shows the clear colour ($cleared pixels)"
else
    fail "grab the screen: $(cat "$scratch/import.err")"
fi

kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "status 0 on SIGTERM, got $status"
[ "$failures" -eq 0 ] && echo "ok   window, frame log, clear colour, SIGTERM" || tail -20 "$scratch/err"
[ "$failures" -eq 0 ]
