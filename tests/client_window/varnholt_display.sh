#!/usr/bin/env bash
# The client program with a display, as a new user starts it: it opens its
# window on the menu over its backdrop, logs the frame rate and frame time
# of presented frames and the refused ones with --frame-log, and ends with status 0 on SIGTERM. It does so twice, with
# the art pack the build writes (the default art folder, build/assets) and
# with an empty --assets folder (the client's fallbacks): both runs go
# through the same states, log the same lines and log no error.
# Usage (under a virtual display, see scripts/with-display):
#   varnholt_display.sh PROGRAM FIXTURES_DIR [PACK_DIR]
# PACK_DIR is the build's art folder; without it (a tree configured with
# VARNHOLT_ART=OFF) only the empty-folder run is made.
set -u
tool="$1"
fixtures="$2"
pack="${3:-}"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# One run: NAME, then the client's extra arguments. Leaves the log with its
# times, numbers and the art folder taken out in $scratch/NAME.lines.
run() {
    local name="$1"
    shift
    local err="$scratch/$name.err" out="$scratch/$name.out"
    "$tool" --data "$fixtures/mini" --profile "$scratch/profile" --frame-log "$@" >"$out" 2>"$err" &
    local pid=$!
    for _ in $(seq 60); do
        grep -q 'engine::diagnostics: frame_time: ' "$err" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    grep -Eq 'engine::diagnostics: fps: [0-9.]+' "$err" || fail "$name: logs fps"
    grep -Eq 'engine::diagnostics: frame_time: [0-9.]+' "$err" || fail "$name: logs frame_time"
    grep -Eq 'diagnostic=' "$err" && ! grep -E 'diagnostic=' "$err" | grep -Evq 'diagnostic=(fps|frame_time|skipped)$' ||
        fail "$name: logs only fps, frame_time and the skipped frames"

    # The window (1600 x 900 by the profile's default) shows the menu over its
    # backdrop, not the bare clear colour sRGB (0.04, 0.06, 0.10) = (10, 15,
    # 26): few pixels of the clear colour, and most of the window's area lit
    # (the rest of the virtual screen is black).
    if import -window root "$scratch/$name.png" 2>"$scratch/import.err"; then
        local counts cleared lit
        counts=$(convert "$scratch/$name.png" -format %c histogram:info:- |
            awk '{ gsub(/[():,]/, " "); n = $1; r = $2; g = $3; b = $4;
                   if (r >= 9 && r <= 11 && g >= 14 && g <= 16 && b >= 25 && b <= 27) c += n;
                   if (r > 12 || g > 12 || b > 12) l += n } END { print c + 0, l + 0 }')
        read -r cleared lit <<<"$counts"
        [ "$cleared" -le $((1600 * 900 / 20)) ] || fail "$name: the window shows the bare clear colour ($cleared pixels)"
        [ "$lit" -ge $((1600 * 900 * 8 / 10)) ] || fail "$name: the window shows the menu backdrop ($lit lit pixels)"
    else
        fail "$name: grab the screen: $(cat "$scratch/import.err")"
    fi

    kill -TERM "$pid"
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || fail "$name: status 0 on SIGTERM, got $status"
    # No error line, from the client's log or the renderer's own output.
    if grep -Eiq '(^|[^a-z_])error([^a-z_]|$)' "$err" "$out"; then
        fail "$name: an error line: $(grep -Eih '(^|[^a-z_])error([^a-z_]|$)' "$err" "$out" | head -3)"
    fi
    # What the log says, whatever the clock and the frame counts: its lines
    # without their time stamps and numbers, the frame-rate lines left out
    # (how many appear depends on timing), the art folder named alike, and
    # warnings and the missing menu painting left out (a missing file may be
    # reported; it changes no state).
    local art="$pack"
    if [ "${1:-}" = "--assets" ]; then art="$2"; fi
    grep -v 'diagnostic=' "$err" | sed -E 's/^[0-9-]+ [0-9:.]+ //' | grep -Ev '^warn(ing)? ' |
        grep -v 'no menu painting at ' |
        { if [ -n "$art" ]; then sed "s|$art|ART|g"; else cat; fi } |
        sed -E 's/[0-9]+(\.[0-9]+)?/N/g' >"$scratch/$name.lines"
}

mkdir -p "$scratch/empty"
ran=""
if [ -n "$pack" ]; then
    if [ -f "$pack/manifest.txt" ]; then
        run pack  # no --assets: the default folder beside the program, the build's pack
        ran="pack"
    else
        fail "no art pack at $pack (the build writes it: cmake --build build)"
    fi
fi
run empty --assets "$scratch/empty"
[ -z "$(ls -A "$scratch/empty")" ] || fail "empty: the client wrote into its art folder"

# The same states either way: the same log lines, in the same order.
if [ -n "$ran" ] && ! diff "$scratch/pack.lines" "$scratch/empty.lines" >"$scratch/diff"; then
    fail "the runs with and without art log different lines:"
    cat "$scratch/diff"
fi

if [ "$failures" -eq 0 ]; then
    echo "ok   window, frame log, menu backdrop, SIGTERM; ${ran:+with the art pack and }with an empty art folder"
else
    tail -n 20 "$scratch"/*.err
fi
[ "$failures" -eq 0 ]
