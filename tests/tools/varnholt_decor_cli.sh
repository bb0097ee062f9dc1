#!/bin/sh
# The decor tool as a user runs it: the list on standard output, and a
# failure that writes nothing and leaves an existing output file alone.
set -u
tool="$1"
source_dir="$2"
art="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo keep > "$work/out.toml"
"$tool" --art "$work/none" --data "$source_dir/data" --out "$work/out.toml" 2> "$work/err" && fail "missing sizes file accepted"
grep -q "^error: cannot read $work/none/moba/models.json: " "$work/err" || fail "error text: $(cat "$work/err")"
[ "$(cat "$work/out.toml")" = keep ] || fail "output file changed on failure"

mkdir -p "$work/art/moba"
printf '{"Column1": {"size": [1, 3, 1]}, "Column1": {"size": [1, 3, 1]}}' > "$work/art/moba/models.json"
"$tool" --art "$work/art" --data "$source_dir/data" 2> "$work/err" > "$work/stdout" && fail "repeated key accepted"
grep -q "duplicate field .Column1. at line 1 column" "$work/err" || fail "error text: $(cat "$work/err")"
[ -s "$work/stdout" ] && fail "wrote text on failure"

if [ -f "$art/moba/models.json" ]; then
  "$tool" --art "$art" --data "$source_dir/data" --out "$work/out.toml" || fail "run on the placeholder pack"
  grep -q "^obstacles = \[$" "$work/out.toml" || fail "no list"
  grep -q "^  { centre = \[[0-9.-]*, [0-9.-]*\], radius_m = [0-9.]* },$" "$work/out.toml" || fail "no obstacle line"
fi
echo ok
