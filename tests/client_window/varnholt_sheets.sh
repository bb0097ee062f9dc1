#!/usr/bin/env bash
# The modes that watch a local match, run as a person or a script runs them
# (under a virtual display, see scripts/with-display), at --speed 4 so that
# the opening passes quickly. One mode per run, so that they can run side by
# side:
#   map         --map-sheet: index.html and the ten map pictures at the
#               window's size; the overview shows ground, not the clear
#               colour; the fog veil does not darken the far bases
#   look        --look-sheet --sheet-only base: seven pictures of distinct
#               mean colours; a folder that cannot be made leaves the client
#               running without the mode
#   bench       --bench: four lines of the bench's format
#   soundcheck  --sound-check without any audio device: eight lines, frames
# Usage: varnholt_sheets.sh PROGRAM DATA_DIR MODE
set -u
tool="$1"
data="$2"
mode="$3"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# A small window and the plain battlefield of an empty art folder keep a
# software renderer's frames short: the asset pack's layered ground takes
# it minutes to compile on a loaded machine, longer than a match waits for
# a silent client.
width=960
height=540
mkdir -p "$scratch/profile" "$scratch/art"
printf '{"volume": 1.0, "resolution": [%d, %d]}\n' "$width" "$height" >"$scratch/profile/profile.json"

run() {  # run NAME SECONDS ARGS...: the client's status in $status, its streams in $scratch/NAME.{out,err}
    local name="$1" limit="$2"
    shift 2
    timeout "$limit" "$tool" --data "$data" --profile "$scratch/profile" --assets "$scratch/art" --speed 4 "$@" \
        >"$scratch/$name.out" 2>"$scratch/$name.err"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "--- $name: status $status, last lines:"
        tail -5 "$scratch/$name.err"
    fi
}

size_of() { identify -format '%w %h' "$1" 2>/dev/null; }
# The mean colour of a picture (or of a crop of it: WxH+X+Y) as "r g b", 0 to 255.
mean_of() {
    local file="$1" crop="${2:-}"
    if [ -n "$crop" ]; then
        convert "$file" -crop "$crop" +repage -resize 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
    else
        convert "$file" -resize 1x1\! -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
    fi
}
brightness() { set -- $1; echo $(($1 + $2 + $3)); }

case "$mode" in
map)
    out="$scratch/map"
    run map 600 --map-sheet "$out"
    [ "$status" -eq 0 ] || fail "map sheet: status 0, got $status"
    [ -s "$out/index.html" ] || fail "map sheet: index.html"
    for place in base gate courtyard wonder lane centre edge island olympus overview; do
        pic="$out/map-$place.png"
        [ "$(size_of "$pic")" = "$width $height" ] || fail "map sheet: map-$place.png at ${width}x${height}, got '$(size_of "$pic")'"
        grep -q "href=\"map-$place.png\"" "$out/index.html" 2>/dev/null || fail "map sheet: the page links map-$place.png"
    done
    if [ -s "$out/map-overview.png" ]; then
        # Ground, not the clear colour (sRGB 10, 15, 26), covers most of the
        # overview (the plain battlefield ends where the map does).
        clear=$(convert "$out/map-overview.png" -fuzz 4% -fill white -opaque 'srgb(10,15,26)' -fill black +opaque white \
            -colorspace gray -format '%[fx:int(100*mean)]' info:)
        [ "$clear" -le 45 ] || fail "map sheet: the overview is $clear% clear colour"
        # The far (opposite) bases at the top are as bright as the own one
        # at the bottom: no fog veil darkens what the seat cannot see.
        top=$(brightness "$(mean_of "$out/map-overview.png" "$((width / 3))x$((height / 5))+$((width / 3))+$((height / 10))")")
        bottom=$(brightness "$(mean_of "$out/map-overview.png" "$((width / 3))x$((height / 5))+$((width / 3))+$((height * 7 / 10))")")
        echo "overview: clear colour $clear%, far base brightness $top, own base $bottom"
        [ $((top * 100)) -ge $((bottom * 70)) ] || fail "map sheet: the far base is darkened ($top against $bottom)"
    fi
    ;;
look)
    out="$scratch/look"
    run look 600 --look-sheet "$out" --sheet-only base
    [ "$status" -eq 0 ] || fail "look sheet: status 0, got $status"
    [ "$(ls "$out"/*.png 2>/dev/null | wc -l)" -eq 7 ] || fail "look sheet: seven pictures, got $(ls "$out" 2>/dev/null)"
    means=()
    for look in 0 1 2 3 4 5 6; do
        pic="$out/look-$look-base.png"
        [ "$(size_of "$pic")" = "$width $height" ] || fail "look sheet: look-$look-base.png at ${width}x${height}"
        means+=("$(mean_of "$pic" 2>/dev/null)")
    done
    echo "look means: ${means[*]/%/;}"
    for i in 0 1 2 3 4 5 6; do
        for j in $(seq $((i + 1)) 6); do
            [ "${means[$i]}" != "${means[$j]}" ] || fail "look sheet: looks $i and $j have the same mean colour ${means[$i]}"
        done
    done
    grep -q '<tr><th>6. Neutral white</th><td>' "$out/index.html" 2>/dev/null || fail "look sheet: the page's last row"

    # A folder that cannot be made: the error line, and the client runs on
    # without the mode until the timeout ends it.
    : >"$scratch/file"
    run bad 20 --look-sheet "$scratch/file/under"
    [ "$status" -eq 124 ] || fail "an uncreatable folder: the client runs on, got status $status"
    grep -q 'cannot create the sheet folder: ' "$scratch/bad.err" || fail "an uncreatable folder: its error line"
    ;;
bench)
    run bench 600 --bench "$scratch/bench.txt"
    [ "$status" -eq 0 ] || fail "bench: status 0, got $status"
    cat "$scratch/bench.txt" 2>/dev/null
    form='^look .{20,} quality .{6,} +[0-9.]+ fps median, +[0-9.]+ ms median, +[0-9.]+ ms at 95%, [0-9]+ frames, [0-9]+x[0-9]+ px, [0-9]+ units$'
    [ "$(grep -cE "$form" "$scratch/bench.txt" 2>/dev/null)" = 4 ] || fail "bench: four lines of the format"
    [ "$(wc -l <"$scratch/bench.txt" 2>/dev/null)" = 4 ] || fail "bench: four lines in all"
    grep -q "^look Before (no post)  *quality Medium" "$scratch/bench.txt" 2>/dev/null || fail "bench: the first setting"
    grep -q "^look Painted  *quality High .* ${width}x${height} px, [0-9][0-9]* units$" "$scratch/bench.txt" 2>/dev/null || fail "bench: the last setting"
    ;;
soundcheck)
    # No audio device at all: no output driver may be opened.
    export ALSOFT_DRIVERS=none
    run sound 900 --sound-check "$scratch/sound.txt"
    [ "$status" -eq 0 ] || fail "sound check: status 0, got $status"
    cat "$scratch/sound.txt" 2>/dev/null
    [ "$(wc -l <"$scratch/sound.txt" 2>/dev/null)" = 8 ] || fail "sound check: eight lines"
    frames=$(sed -n 's/^frames \([0-9]*\)$/\1/p' "$scratch/sound.txt" 2>/dev/null)
    [ "${frames:-0}" -gt 0 ] || fail "sound check: more than 0 frames"
    grep -q '^loudest frame: gain [0-9.]*, of it flat (music, din, voices, interface) [0-9.]*, [0-9]* sounds$' \
        "$scratch/sound.txt" 2>/dev/null || fail "sound check: the loudest frame"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
[ "$failures" -eq 0 ] && echo "ok   $mode"
[ "$failures" -eq 0 ]
