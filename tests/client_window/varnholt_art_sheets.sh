#!/usr/bin/env bash
# The art-review sheets of the client program with the placeholder pack, as
# a person runs them (under a virtual display, see scripts/with-display):
# the gear sheet, a pose sheet, the kit sheet and the demo scene each write
# their pictures, end on their own and report their status.
# Usage: varnholt_art_sheets.sh PROGRAM PACK_DIR
set -u
tool="$1"
pack="$2"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# NAME WANTED_STATUS ARGS...: runs the client until it ends by itself.
sheet() {
    local name="$1" want="$2"
    shift 2
    timeout 600 "$tool" --assets "$pack" --profile "$scratch/profile" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        fail "$name: status $got, wanted $want"
        tail -5 "$scratch/$name.err"
        return 1
    fi
    echo "ok   $name: status $got"
}

# FILE WIDTH HEIGHT
size_is() {
    local got
    got=$(identify -format '%w %h' "$1" 2>/dev/null) || { fail "$1 is not a picture"; return 1; }
    [ "$got" = "$2 $3" ] || { fail "$1 is $got, wanted $2 $3"; return 1; }
}

# Python over the raw RGB of a picture: FILE SCRIPT (the pixels in `px`,
# the size in `w`, `h`; the script prints what failed).
pixels() {
    local raw="$scratch/pixels.rgb"
    convert "$1" -depth 8 "rgb:$raw" || { fail "$1 does not decode"; return 1; }
    local size
    size=$(identify -format '%w %h' "$1")
    python3 - "$raw" $size <<PY
import sys
px = open(sys.argv[1], 'rb').read()
w, h = int(sys.argv[2]), int(sys.argv[3])
def at(x, y):
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]
$2
PY
}

# Gear sheet: two kinds, six armory levels.
if sheet gear 0 --gear-sheet "$scratch/gear" --sheet-only wk_militia,wk_pikeman; then
    size_is "$scratch/gear/gear.png" 2400 1500 && {
        problems=$(pixels "$scratch/gear/gear.png" '
bad = []
# The ground is green near both side edges and in the middle, below the
# units (the light of the look may cast it towards teal).
for x, y in [(30, int(h * 0.85)), (w - 30, int(h * 0.85)), (w // 2, int(h * 0.85))]:
    r, g, b = at(x, y)
    if not (g > r and g > b):
        bad.append("no ground green at %d,%d: %s" % (x, y, (r, g, b)))
# The blue team colour in two rows of six regions of the blue pixels box.
blue = [(x, y) for y in range(0, h, 3) for x in range(0, w, 3)
        for r, g, b in [at(x, y)] if b > r + 40 and b > g + 20]
if not blue:
    bad.append("no blue pixels")
else:
    x0 = min(p[0] for p in blue); x1 = max(p[0] for p in blue) + 1
    y0 = min(p[1] for p in blue); y1 = max(p[1] for p in blue) + 1
    counts = [[0] * 6 for _ in range(2)]
    for x, y in blue:
        counts[min(1, (y - y0) * 2 // (y1 - y0))][min(5, (x - x0) * 6 // (x1 - x0))] += 1
    for row in range(2):
        for col in range(6):
            if counts[row][col] < 20:
                bad.append("little blue in row %d column %d: %d" % (row, col, counts[row][col]))
print("\n".join(bad))
')
        [ -z "$problems" ] || fail "gear: $problems"
    }
fi

# Thirteen kinds: twelve a picture, the thirteenth in a second one.
kinds13=wk_militia,wk_pikeman,wk_bowman,wk_knight,wk_halberdier,wk_paladin,wk_chaplain,wk_royal_guard
kinds13=$kinds13,wk_man_at_arms,wk_battle_mage,wk_crossbow_rider,wk_peasant,or_grunt
if sheet gear_pages 0 --gear-sheet "$scratch/gear13" --sheet-only "$kinds13"; then
    for f in gear gear-2; do size_is "$scratch/gear13/$f.png" 2400 1500; done
    n=$(find "$scratch/gear13" -name '*.png' | wc -l)
    [ "$n" -eq 2 ] || fail "gear_pages: $n pictures, wanted 2"
    grep -q 'rows=or_grunt columns' "$scratch/gear_pages.err" || fail "gear_pages: the second picture does not hold or_grunt alone"
fi

# Pose sheet: one kind, five clips of six frames.
if sheet poses 0 --pose-sheet "$scratch/poses" --sheet-only wk_militia; then
    size_is "$scratch/poses/poses.png" 2400 1700
fi

# Kit sheet: two models, each framed alone.
if sheet kit 0 --kit-sheet "$scratch/kit" --sheet-only Rock_01,Tree_01; then
    n=$(find "$scratch/kit" -name '*.png' | wc -l)
    [ "$n" -eq 2 ] || fail "kit: $n pictures, wanted 2"
    for m in Rock_01 Tree_01; do
        size_is "$scratch/kit/$m.png" 480 360 && {
            problems=$(pixels "$scratch/kit/$m.png" '
ground = at(5, h - 6)
cx, cy = w // 2, h // 2
near = sum(1 for dy in range(-4, 5) for dx in range(-4, 5)
           if max(abs(a - b) for a, b in zip(at(cx + dx, cy + dy), ground)) < 12)
if near > 40:
    print("the centre is the ground colour %s" % (ground,))
')
            [ -z "$problems" ] || fail "kit $m: $problems"
        }
    done
fi

# Demo scene: two shots along the pack's paths, with the gallery.
if sheet demo 0 --demo-scene "$scratch/demo" --demo-only Orbit-00.0,Camera1-04.0; then
    for s in Orbit-00.0 Camera1-04.0; do size_is "$scratch/demo/$s.png" 1920 1080; done
    n=$(find "$scratch/demo" -name '*.png' | wc -l)
    [ "$n" -eq 2 ] || fail "demo: $n pictures, wanted 2"
    grep -q '<img src="Orbit-00.0.png"' "$scratch/demo/index.html" || fail "demo: the gallery lacks Orbit-00.0"
fi

# A second look that does not parse: its error, one look left, no prefixes.
echo '{"exposure": 1.0, "tonemapping": "agx"}' >"$scratch/good.json"
echo '{"exposure": ' >"$scratch/broken.json"
if sheet demo_looks 0 --demo-scene "$scratch/looks" --demo-look "$scratch/good.json,$scratch/broken.json" \
    --demo-only Orbit-00.0; then
    grep -q "cannot parse $scratch/broken.json: " "$scratch/demo_looks.err" || fail "demo_looks: no parse error logged"
    [ -f "$scratch/looks/Orbit-00.0.png" ] || fail "demo_looks: no Orbit-00.0.png"
    [ ! -e "$scratch/looks/00-Orbit-00.0.png" ] || fail "demo_looks: a look prefix with one look"
fi

# The kit sheet with nothing to shoot ends at once with status 1.
sheet kit_none 1 --kit-sheet "$scratch/none" --sheet-only NoSuchModel &&
    { grep -q 'kit sheet: no models selected' "$scratch/kit_none.err" || fail "kit_none: no message"; }

[ "$failures" -eq 0 ] && echo "all sheets ok"
exit "$failures"
