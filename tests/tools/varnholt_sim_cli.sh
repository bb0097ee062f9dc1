#!/usr/bin/env bash
# The match runner as its users run it: output streams and exit codes.
# Usage: varnholt_sim_cli.sh TOOL SOURCE_DIR
set -u
tool="$1"
root="$2"
# shellcheck source=cli_expect.sh
source "$(dirname "$0")/cli_expect.sh"

cat >"$scratch/typo.toml" <<'TOML'
[rules.match]
playrs = 4
TOML

expect "one minute"          0 '^winner: (seat [0-3]|none)$' EMPTY -- run --minutes 1 --seed 3
expect "seat lines"          0 '^seat 3: level [0-9]+, xp ' EMPTY -- run --minutes 0
expect "no time, no ticks"   0 '^ticks: 0$' EMPTY -- run --minutes 0 --data "$root/data" --heroes aldric,brenna,ilyra,grosh
expect "unknown hero"        1 EMPTY '^error: unknown hero nobody; the heroes are aldric, brenna, grosh, ilyra, morvath$' -- run --minutes 0 --heroes aldric,nobody,ilyra,grosh
expect "seed above the report" 0 '^seed: 7$' EMPTY -- run --minutes 0 --seed 7
expect "heroes above the report" 0 '^seat 1 hero: grosh \(Grosh\), faction orcs \(Orc Warbands\)$' EMPTY -- run --minutes 0 --seed 1
if "$tool" run --help | grep -q "heroes: aldric, brenna, grosh, ilyra, morvath"; then
    echo "ok   help names the heroes"; else echo "FAIL help names the heroes"; failures=$((failures + 1)); fi
expect "three heroes"        1 EMPTY '^error: ' -- run --minutes 0 --heroes aldric,brenna,ilyra
expect "missing folder"      1 EMPTY '^error: cannot read ' -- run --minutes 0 --data "$scratch/nowhere"
expect "bad override"        1 EMPTY '^error: rules\.match\.playrs: unknown field' -- run --minutes 0 --override "$scratch/typo.toml"
expect "unknown option"      2 EMPTY '--bogus' -- run --bogus
expect "seed not a number"   2 EMPTY '[Uu]sage' -- run --seed many
expect "no subcommand"       2 EMPTY 'subcommand' --
# Numbers that are not what they seem: refused with the usage, nothing played.
expect "negative seed"       2 EMPTY 'must be a whole number from 0 to 18446744073709551615, is -1' -- run --seed=-1
expect "seed past 2^64"      2 EMPTY 'must be a whole number' -- run --seed 18446744073709551616
expect "seed with a sign"    2 EMPTY 'must be a whole number' -- replay --seed +3 --out "$scratch/s.json"
expect "negative minutes"    2 EMPTY 'must be a finite number of minutes, 0 or more, is -5' -- run --minutes -5
expect "minutes not a number" 2 EMPTY 'must be a finite number of minutes' -- run --minutes nan
expect "infinite minutes"    2 EMPTY 'must be a finite number of minutes' -- balance --minutes inf
expect "negative threads"    2 EMPTY 'must be a whole number' -- balance --threads -2
expect "negative count"      2 EMPTY 'must be a whole number' -- balance --count -1
expect "negative every"      2 EMPTY 'must be a whole number' -- replay --every -1 --out "$scratch/e.json"
expect "threads capped"      0 '^samples: 1$' 'played 1 of 1' -- balance --count 1 --minutes 0.05 --threads 100000
if "$tool" balance --help | grep -q "at most the machine's [0-9]* hardware threads"; then
    echo "ok   help names the thread cap"; else echo "FAIL help names the thread cap"; failures=$((failures + 1)); fi

expect "replay written"      0 '^wrote .*r\.json: [0-9]+ frames, [0-9]+ notes, ' EMPTY -- replay --minutes 0.6 --out "$scratch/r.json"
expect "replay unwritable"   1 EMPTY '^error: cannot write ' -- replay --minutes 0 --out "$scratch/nowhere/r.json"
expect "replay without out"  2 EMPTY 'out' -- replay --minutes 0
expect "replay bad data"     1 EMPTY '^error: cannot read ' -- replay --data "$scratch/nowhere" --out "$scratch/x.json"

# Output paths and data files named on the command line are taken only when
# they are regular files: nothing else is read, followed, waited on or replaced.
echo kept >"$scratch/kept.txt"
ln -s "$scratch/kept.txt" "$scratch/link.json"
echo old >"$scratch/read_only.json"
chmod 0444 "$scratch/read_only.json"
mkfifo "$scratch/fifo"
ln -s /dev/zero "$scratch/zero.toml"
expect "replay onto a device"    1 EMPTY '^error: cannot write .*fifo: not a regular file$' -- replay --minutes 0 --out "$scratch/fifo"
expect "replay onto a link"      1 EMPTY '^error: cannot write .*link\.json: not a regular file$' -- replay --minutes 0 --out "$scratch/link.json"
expect "replay onto a read-only" 1 EMPTY '^error: cannot write .*read_only\.json: read-only file$' -- replay --minutes 0 --out "$scratch/read_only.json"
expect "override from a pipe"    1 EMPTY '^error: cannot read .*fifo: not a regular file$' -- run --minutes 0 --override "$scratch/fifo"
expect "override of /dev/zero"   1 EMPTY '^error: cannot read .*zero\.toml: not a regular file$' -- run --minutes 0 --override "$scratch/zero.toml"
if [ "$(cat "$scratch/kept.txt")" = kept ] && [ -L "$scratch/link.json" ] && [ -p "$scratch/fifo" ] &&
    [ "$(cat "$scratch/read_only.json")" = old ] && ! ls "$scratch" | grep -q '\.part'; then
    echo "ok   refused targets are left as they were"; else
    echo "FAIL refused targets are left as they were"; ls -la "$scratch"; failures=$((failures + 1)); fi

expect "balance summary"     0 '^samples: 2$' 'played 2 of 2' -- balance --count 2 --minutes 0.1 --threads 2
expect "balance seat wins"   0 '^seat 3 wins: 0 of 2 \(0%\), p 1$' 'played 2 of 2' -- balance --count 2 --minutes 0.1 --threads 2
expect "balance hero wins"   0 '^hero morvath wins: 0 of 1 \(0%\), p 1$' 'played 2 of 2' -- balance --count 2 --minutes 0.1 --threads 2
expect "balance unfinished"  0 '^unfinished seeds: 0, 1$' 'played 2 of 2' -- balance --count 2 --minutes 0.1 --threads 2
expect "balance bad data"    1 EMPTY '^error: cannot read ' -- balance --data "$scratch/nowhere"
expect "balance bad threads" 2 EMPTY '[Uu]sage' -- balance --threads some

if [ -f "$scratch/x.json" ] || [ -f "$scratch/x.json.part" ]; then
    echo "FAIL replay of bad data left a file"; failures=$((failures + 1)); else echo "ok   replay of bad data leaves no file"; fi
if grep -q '"format":"varnholt-replay"' "$scratch/r.json"; then echo "ok   replay file has its format tag"; else
    echo "FAIL replay file has its format tag"; failures=$((failures + 1)); fi

# A batch gives the same numbers whatever the number of threads.
"$tool" balance --count 3 --minutes 1 --threads 1 >"$scratch/one" 2>/dev/null &&
    "$tool" balance --count 3 --minutes 1 --threads 4 >"$scratch/four" 2>/dev/null
if cmp -s "$scratch/one" "$scratch/four"; then echo "ok   balance with 1 or 4 threads"; else
    echo "FAIL balance with 1 or 4 threads"; diff "$scratch/one" "$scratch/four" | head; failures=$((failures + 1)); fi

# The same seed plays the same match.
"$tool" run --minutes 1 --seed 11 >"$scratch/a" 2>&1 && "$tool" run --minutes 1 --seed 11 >"$scratch/b" 2>&1
if cmp -s "$scratch/a" "$scratch/b"; then echo "ok   same seed, same report"; else
    echo "FAIL same seed, same report"; diff "$scratch/a" "$scratch/b" | head; failures=$((failures + 1)); fi

[ "$failures" -eq 0 ]
