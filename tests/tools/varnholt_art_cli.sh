#!/usr/bin/env bash
# The art tool as its users run it: exit codes, messages, and what it leaves
# behind when it refuses or fails.
# Usage: varnholt_art_cli.sh TOOL SOURCE_DIR
set -u
tool="$1"
root="$2"
# shellcheck source=cli_expect.sh
source "$(dirname "$0")/cli_expect.sh"

cat >"$scratch/typo.toml" <<'TOML'
[rules.match]
playrs = 4
TOML
mkdir -p "$scratch/mine"
echo keep >"$scratch/mine/notes.txt"

expect "help"               0 'out' EMPTY -- --help
expect "bad option"         2 EMPTY '.' -- --out "$scratch/a" --colour
expect "no out folder"      2 EMPTY 'out' --
expect "data does not load" 1 EMPTY '^error: rules\.match\.playrs: unknown field' -- --out "$scratch/a" --data "$root/data" --override "$scratch/typo.toml"
expect "writes a pack"      0 'files' EMPTY -- --out "$scratch/a" --data "$root/data" --no-terrain
expect "replaces its pack"  0 'files' EMPTY -- --out "$scratch/a" --data "$root/data"
expect "refuses a folder"   1 "^data " '^error: refusing to replace .*mine: it was not written by varnholt-art$' -- --out "$scratch/mine" --data "$root/data"

# Without the font package (a fontconfig that knows no fonts) the run ends
# before it writes anything.
cat >"$scratch/nofonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
XML
FONTCONFIG_FILE="$scratch/nofonts.conf" expect "no font package" 1 "^data " '^error: font face Noto Serif Display SemiBold not found; install fonts-noto-core$' -- --out "$scratch/nofonts" --data "$root/data"
[ -e "$scratch/nofonts" ] && { echo "FAIL a run without fonts left a folder"; failures=$((failures + 1)); }

[ -f "$scratch/a/manifest.txt" ] || { echo "FAIL no manifest"; failures=$((failures + 1)); }
[ -f "$scratch/a/moba/terrain/terrain.json" ] || { echo "FAIL the second run has no terrain"; failures=$((failures + 1)); }
if [ "$(ls -A "$scratch/mine")" != "notes.txt" ]; then echo "FAIL the refused folder changed"; failures=$((failures + 1)); fi

# A folder that cannot be written (root ignores permission bits, so use a
# place no one may create folders in).
if [ "$(id -u)" -eq 0 ]; then locked=/proc/varnholt-art-test; else
    mkdir -p "$scratch/locked"; chmod a-w "$scratch/locked"; locked="$scratch/locked"; fi
expect "read-only folder"   1 "^data " '^error: cannot create ' -- --out "$locked/assets" --data "$root/data"
if [ -e "$locked/assets" ] || ls -A "$locked" 2>/dev/null | grep -q varnholt-art; then
    echo "FAIL a pack was left in the read-only folder"; failures=$((failures + 1)); fi
[ -d "$scratch/locked" ] && chmod u+w "$scratch/locked"

[ "$failures" -eq 0 ]
