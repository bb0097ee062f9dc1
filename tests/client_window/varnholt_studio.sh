#!/usr/bin/env bash
# The screenshot studio as a requester drives it (under a virtual display,
# see scripts/with-display): the client started with --studio writes
# "ready" during the opening hold; a request {"place": "gate"} turns into
# its done file and then into gate.png at the window's size, and the done
# file goes; {"hud": false} gives a picture whose HUD regions differ from
# the first; a bad request leaves its error file; {"quit": true} ends the
# program with status 0 and no picture. The folder the studio makes is
# owner-only.
# Usage: varnholt_studio.sh PROGRAM DATA_DIR (a small map keeps the run short)
set -u
tool="$1"
data="$2"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

dir="$scratch/made/studio"
# Without art (the client's fallbacks): a software renderer on a loaded
# machine draws the art pack's tens of thousands of props too slowly for
# the in-process server, which drops a client silent for 30 s.
mkdir -p "$scratch/no-art"
timeout 600 "$tool" --data "$data" --profile "$scratch/profile" --assets "$scratch/no-art" --studio "$dir" \
    --studio-opening --studio-warm-up 3 >"$scratch/out" 2>"$scratch/err" &
pid=$!

# Waits up to $2 seconds for the path $1 to exist (or, with a leading "!",
# to be gone); false when the client ended first or the time ran out.
wait_for() {
    local path="$1" limit="$2" gone=""
    if [ "${path:0:1}" = "!" ]; then gone=1; path="${path:1}"; fi
    for _ in $(seq $((limit * 5))); do
        if [ -n "$gone" ]; then [ ! -e "$path" ] && return 0; else [ -e "$path" ] && return 0; fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
# Drops a request as a requester should: written under another name, then moved.
request() {
    printf '%s' "$2" >"$dir/$1.tmp"
    mv "$dir/$1.tmp" "$dir/$1.req.json"
}
size() { identify -format '%w %h' "$1" 2>/dev/null; }

if wait_for "$dir/ready" 400; then
    [ "$(cat "$dir/ready")" = "ready" ] || fail "ready holds \"ready\""
    [ "$(stat -c %a "$dir")" = 700 ] || fail "the studio folder is owner-only, got $(stat -c %a "$dir")"

    request gate '{"place": "gate"}'
    wait_for "$dir/gate.req.done" 30 || fail "gate: the request turns into its done file"
    wait_for "$dir/gate.png" 60 || fail "gate: gate.png is written"
    wait_for "!$dir/gate.req.done" 30 || fail "gate: the done file goes after the picture"
    [ "$(size "$dir/gate.png")" = "1600 900" ] || fail "gate.png decodes at the window's size: $(size "$dir/gate.png")"

    request hud '{"hud": false}'
    wait_for "$dir/hud.png" 60 && wait_for "!$dir/hud.req.done" 30 || fail "hud: hud.png is written"
    [ "$(size "$dir/hud.png")" = "1600 900" ] || fail "hud.png decodes at the window's size"
    # The top bar and the bottom panels: many pixels change once the HUD is hidden.
    for region in 1600x70+0+0 1600x180+0+720; do
        convert "$dir/gate.png" -crop "$region" +repage "$scratch/with.png"
        convert "$dir/hud.png" -crop "$region" +repage "$scratch/without.png"
        changed=$(compare -metric AE -fuzz 8% "$scratch/with.png" "$scratch/without.png" null: 2>&1 |
            awk 'END { print int($1 + 0) }')
        [ "${changed:-0}" -ge 4000 ] || fail "hiding the HUD changes the region $region (${changed:-0} pixels)"
    done

    request bad '{"name": "a", "name": "b"}'
    wait_for "$dir/bad.req.error" 30 || fail "bad: its error file"
    grep -q 'duplicate field `name`' "$dir/bad.req.error" 2>/dev/null || fail "bad: the error file says why"
    [ -e "$dir/bad.req.done" ] || fail "bad: its done file stays"

    request zz '{"quit": true}'
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "quit: status 0, got $status: $(tail -3 "$scratch/err")"
    [ ! -e "$dir/zz.req.done" ] || fail "quit: its done file goes"
    [ ! -e "$dir/zz.png" ] && [ ! -e "$dir/shot.png" ] || fail "quit: no picture"
else
    fail "ready is written: $(tail -5 "$scratch/err")"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
fi
grep -q 'studio ready in ' "$scratch/err" || fail "the log says where the studio is ready"
# For a person to look at: VARNHOLT_STUDIO_KEEP=DIR keeps the pictures and the log.
if [ -n "${VARNHOLT_STUDIO_KEEP:-}" ]; then
    mkdir -p "$VARNHOLT_STUDIO_KEEP" && cp -r "$dir" "$scratch/err" "$VARNHOLT_STUDIO_KEEP/" 2>/dev/null
fi
[ "$failures" -eq 0 ] && echo "ok   studio"
[ "$failures" -eq 0 ]
