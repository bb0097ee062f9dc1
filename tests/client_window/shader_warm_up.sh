#!/usr/bin/env bash
# Fills the software renderer's shader cache before the tests that draw start
# side by side. On a machine that has never drawn the game, every one of them
# would otherwise compile the same shaders at once, each on a share of the
# cores: a first frame then takes longer than a local match waits for a silent
# client (30 s), and those tests fail on time alone. One client per art folder
# (the build's pack and an empty folder, the two sets of materials the tests
# draw) goes from the menu into a local match, draws it for a few seconds and
# is stopped. Never fails: a client that cannot do this fails the tests
# themselves, with their own messages.
# Usage (under a virtual display, see scripts/with-display):
#   shader_warm_up.sh PROGRAM DATA_DIR [PACK_DIR]
set -u
tool="$1"
data="$2"
pack="${3:-}"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
mkdir -p "$scratch/empty"

started=$SECONDS
pids=()
names=()
for art in "$pack" "$scratch/empty"; do
    [ -n "$art" ] || continue
    name="$(basename "$art")"
    mkdir -p "$scratch/$name.profile"
    # The map sheet enters a local match by itself; it is stopped long
    # before its pictures.
    "$tool" --data "$data" --profile "$scratch/$name.profile" --assets "$art" --speed 4 \
        --map-sheet "$scratch/$name.sheet" --sheet-only Centre >"$scratch/$name.out" 2>"$scratch/$name.err" &
    pids+=($!)
    names+=("$name")
done

for i in "${!pids[@]}"; do
    pid="${pids[$i]}" err="$scratch/${names[$i]}.err"
    for _ in $(seq 600); do
        grep -q 'loading screen lifted' "$err" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    if grep -q 'loading screen lifted' "$err"; then
        sleep 5
        echo "${names[$i]}: drew the match after $((SECONDS - started)) s"
    else
        echo "${names[$i]}: never drew the match; last lines:"
        tail -5 "$err"
    fi
    kill -TERM "$pid" 2>/dev/null
done
wait
exit 0
