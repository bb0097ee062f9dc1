#!/usr/bin/env bash
# The match runner as its users run it: output streams and exit codes.
# Usage: varnholt_sim_cli.sh TOOL SOURCE_DIR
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

cat >"$scratch/typo.toml" <<'TOML'
[rules.match]
playrs = 4
TOML

expect "one minute"          0 '^winner: (seat [0-3]|none)$' EMPTY -- run --minutes 1 --seed 3
expect "seat lines"          0 '^seat 3: level [0-9]+, xp ' EMPTY -- run --minutes 0
expect "no time, no ticks"   0 '^ticks: 0$' EMPTY -- run --minutes 0 --data "$root/data" --heroes aldric,brenna,ilyra,grosh
expect "unknown hero"        1 EMPTY '^error: .*nobody' -- run --minutes 0 --heroes aldric,nobody,ilyra,grosh
expect "three heroes"        1 EMPTY '^error: ' -- run --minutes 0 --heroes aldric,brenna,ilyra
expect "missing folder"      1 EMPTY '^error: cannot read ' -- run --minutes 0 --data "$scratch/nowhere"
expect "bad override"        1 EMPTY '^error: rules\.match\.playrs: unknown field' -- run --minutes 0 --override "$scratch/typo.toml"
expect "unknown option"      2 EMPTY '--bogus' -- run --bogus
expect "seed not a number"   2 EMPTY '[Uu]sage' -- run --seed many
expect "no subcommand"       2 EMPTY 'subcommand' --

# The same seed plays the same match.
"$tool" run --minutes 1 --seed 11 >"$scratch/a" 2>&1 && "$tool" run --minutes 1 --seed 11 >"$scratch/b" 2>&1
if cmp -s "$scratch/a" "$scratch/b"; then echo "ok   same seed, same report"; else
    echo "FAIL same seed, same report"; diff "$scratch/a" "$scratch/b" | head; failures=$((failures + 1)); fi

[ "$failures" -eq 0 ]
