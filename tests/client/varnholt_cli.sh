#!/usr/bin/env bash
# The client program as a new user runs it: exit codes and output streams.
# Usage: varnholt_cli.sh PROGRAM FIXTURES_DIR
set -u
tool="$1"
fixtures="$2"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
# Nothing of the caller's environment may leak into the defaults.
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
# No display: start-up resolves everything, logs it, then cannot open the
# window (the tests with a display are varnholt_display.sh).
unset DISPLAY WAYLAND_DISPLAY
nowin='^error: cannot open the window: .+'
export HOME="$scratch/home"

mini="$fixtures/mini"
printf '[rules.match]\nplayrs = 4\n' >"$scratch/typo.toml"

expect "help"             0 '^Varnholt client' EMPTY -- --help
expect "short help"       0 '^Usage: client \[OPTIONS\]' EMPTY -- -h
expect "unknown option"   2 EMPTY '^Usage: client' -- --window
expect "missing value"    2 EMPTY 'SEAT' -- --seat
expect "bad value"        2 EMPTY '^--quality: `High`' -- --quality High
expect "name not text"    2 EMPTY '^--name: the player name is not valid UTF-8 text' -- --name "$(printf 'Ada\377')"
expect "repeated flag"    2 EMPTY '^--local' -- --local --local
expect "no data"          1 EMPTY "^error: cannot read $scratch/nowhere" -- --data "$scratch/nowhere"
expect "broken override"  1 EMPTY '^error: rules\.match\.playrs: unknown field' -- --data "$mini" --override "$scratch/typo.toml"
expect "no display"       1 EMPTY "$nowin" -- --data "$mini" --local
expect "resolved"         1 EMPTY 'client: fingerprint: [0-9a-f]{16}$' -- --data "$mini" --local
expect "default profile"  1 EMPTY "client: profile: $HOME/.config/Varnholt$" -- --data "$mini"
expect "local flag"       1 EMPTY 'client: local: true$' -- --data "$mini" --capture "$scratch/shots"
VARNHOLT_DATA="$mini" expect "env data" 1 EMPTY "client: data: $mini$" --
VARNHOLT_BACKEND=metal expect "bad backend" 1 EMPTY '^error: VARNHOLT_BACKEND must be opengl, vulkan or noop, not metal$' -- --data "$mini"
# Nothing is written before the window opens: not the profile, not its folder.
[ ! -e "$HOME/.config/Varnholt" ] || { echo "FAIL nothing written without a window"; failures=$((failures + 1)); }

# --help names every option with its help text.
"$tool" --help >"$scratch/help"
for option in lobby name hero data override local seat speed profile capture capture-online camera-sheet \
    look-sheet map-sheet gear-sheet pose-sheet pose-lineup look quality frame-log bench sound-check demo-scene \
    look-tune studio studio-warm-up studio-opening sheet-only kit-sheet demo-look demo-only scale-factor \
    input-check assets; do
    if ! grep -Eq -- "^  --$option( |$)" "$scratch/help"; then
        echo "FAIL help lists --$option"; failures=$((failures + 1))
    fi
done
for text in "Play against bots on a server inside this process" "Graphics quality, overriding the profile" \
    "Seconds of play before the studio freezes the match" "Pixels per point for the window, overriding the display's own"; do
    grep -Fq -- "$text" "$scratch/help" || { echo "FAIL help text: $text"; failures=$((failures + 1)); }
done
[ "$(grep -Ec -- '^  --' "$scratch/help")" -eq 34 ] || { echo "FAIL help lists 34 options"; failures=$((failures + 1)); }

# A copy of the program beside a data folder finds it from anywhere with the
# default --data.
mkdir -p "$scratch/install" "$scratch/elsewhere"
cp "$tool" "$scratch/install/varnholt"
cp -r "$mini" "$scratch/install/data"
(
    cd "$scratch/elsewhere" || exit 1
    tool="$scratch/install/varnholt"
    expect "data beside the program" 1 EMPTY "client: data: $scratch/install/data$" --
    [ "$failures" -eq 0 ]
) || failures=$((failures + 1))

[ "$failures" -eq 0 ]
