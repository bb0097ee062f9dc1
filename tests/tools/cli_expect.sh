# Shared by the command-line tests: runs a tool and checks its exit code and
# output streams. Source it after setting `tool`; it sets `scratch` (removed
# on exit) and counts failures in `failures`.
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
