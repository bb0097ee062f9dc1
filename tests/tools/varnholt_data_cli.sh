#!/usr/bin/env bash
# The data tool as its users run it: output streams and exit codes.
# Usage: varnholt_data_cli.sh TOOL SOURCE_DIR
set -u
tool="$1"
root="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# EMPTY means the stream must be empty; anything else is a pattern one line must match.
matches() {
    if [ "$1" = EMPTY ]; then [ ! -s "$2" ]; else grep -Eq -- "$1" "$2"; fi
}

expect() {  # expect NAME WANTED_EXIT STDOUT_PATTERN STDERR_PATTERN -- ARGS...
    local name="$1" want="$2" out_pat="$3" err_pat="$4"
    shift 5
    "$tool" "$@" >"$scratch/out" 2>"$scratch/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL $name: exit $got, wanted $want"; cat "$scratch/err"; failures=$((failures + 1)); return
    fi
    if ! matches "$out_pat" "$scratch/out"; then
        echo "FAIL $name: stdout does not match /$out_pat/"; head -5 "$scratch/out"; failures=$((failures + 1)); return
    fi
    if ! matches "$err_pat" "$scratch/err"; then
        echo "FAIL $name: stderr does not match /$err_pat/"; head -5 "$scratch/err"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

cat >"$scratch/broken.toml" <<'TOML'
[rules.match]
players = 1
TOML
cat >"$scratch/typo.toml" <<'TOML'
[rules.match]
playrs = 4
TOML

expect "check clean data"    0 EMPTY EMPTY -- check "$root/data"
expect "fingerprint"         0 '^[0-9a-f]{16}$' EMPTY -- fingerprint "$root/data"
expect "summary"             0 '^Levels:' EMPTY -- summary "$root/data"
expect "check finds issues"  1 '^rules\.match\.players: ' EMPTY -- check "$root/data" --override "$scratch/broken.toml"
expect "load error"          1 EMPTY '^error: rules\.match\.playrs: unknown field' -- check "$root/data" --override "$scratch/typo.toml"
expect "map picture"         0 '^[#.,~ob0-3]{220}$' EMPTY -- map "$root/data"
expect "map for 3 players"   1 EMPTY '^error: the map layout supports 4 players, not 1$' -- map "$root/data" --override "$scratch/broken.toml"
expect "missing folder"      1 EMPTY '^error: cannot read ' -- summary "$scratch/nowhere"
expect "no subcommand"       2 EMPTY 'subcommand' --
expect "no folder"           2 EMPTY 'DIR' -- check

[ "$failures" -eq 0 ]
