#!/usr/bin/env bash
# The data tool as its users run it: output streams and exit codes.
# Usage: varnholt_data_cli.sh TOOL SOURCE_DIR
set -u
tool="$1"
root="$2"
# shellcheck source=cli_expect.sh
source "$(dirname "$0")/cli_expect.sh"

cat >"$scratch/broken.toml" <<'TOML'
[rules.match]
players = 1
TOML
cat >"$scratch/typo.toml" <<'TOML'
[rules.match]
playrs = 4
TOML
# Values that would make a match exhaust memory or never end.
cat >"$scratch/unplayable.toml" <<'TOML'
[rules.opening_guards]
count = 4294967295
[rules.simulation]
tick_hz = 4294967295
[map]
size_m = 15000
TOML

expect "check clean data"    0 EMPTY EMPTY -- check "$root/data"
expect "fingerprint"         0 '^[0-9a-f]{16}$' EMPTY -- fingerprint "$root/data"
expect "summary"             0 '^Levels:' EMPTY -- summary "$root/data"
expect "check finds issues"  1 '^rules\.match\.players: ' EMPTY -- check "$root/data" --override "$scratch/broken.toml"
expect "check unplayable"    1 '^map\.size_m: must be at most 2000 \(m' EMPTY -- check "$root/data" --override "$scratch/unplayable.toml"
expect "endless tick rate"   1 '^rules\.simulation\.tick_hz: must be at most 1000 ' EMPTY -- check "$root/data" --override "$scratch/unplayable.toml"
expect "four billion guards" 1 '^rules\.opening_guards\.count: must be at most 1000 ' EMPTY -- check "$root/data" --override "$scratch/unplayable.toml"
expect "map past the budget" 1 EMPTY '^error: a map of 15000 m is past the budget of 4000000 grid cells$' -- map "$root/data" --override "$scratch/unplayable.toml"
expect "load error"          1 EMPTY '^error: rules\.match\.playrs: unknown field' -- check "$root/data" --override "$scratch/typo.toml"
expect "map picture"         0 '^[#.,~ob0-3]{220}$' EMPTY -- map "$root/data"
expect "map for 3 players"   1 EMPTY '^error: the map layout supports 4 players, not 1$' -- map "$root/data" --override "$scratch/broken.toml"
expect "missing folder"      1 EMPTY '^error: cannot read ' -- summary "$scratch/nowhere"
expect "no subcommand"       2 EMPTY 'subcommand' --
expect "no folder"           2 EMPTY 'DIR' -- check

[ "$failures" -eq 0 ]
