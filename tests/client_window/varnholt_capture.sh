#!/usr/bin/env bash
# The local capture tour as a person runs it to look at the screens (under a
# virtual display, see scripts/with-display): on the default data with the
# short-match override at --speed 10 it ends with status 0 and writes
# exactly the tour's pictures, each a PNG of the window's size, the menu and
# the match's first picture clearly different. Without the override the match is
# not over in time: status 1, the warning and the missing results picture
# named (unless the tour's own seat falls first, and the tour is whole).
# Usage: varnholt_capture.sh PROGRAM FIXTURES_DIR DATA_DIR
set -u
tool="$1"
fixtures="$2"
data="$3"
# shellcheck source=../tools/cli_expect.sh
source "$(dirname "$0")/../tools/cli_expect.sh"
unset VARNHOLT_DATA VARNHOLT_LOBBY APPDATA XDG_CONFIG_HOME VARNHOLT_BACKEND
export HOME="$scratch/home"
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# A small window: a software renderer's cost is in pixels.
width=960
height=540
mkdir -p "$scratch/profile"
# Without art (the client's fallbacks): a software renderer draws the art
# pack's battlefield so slowly that the in-process server drops the client
# while its first frames are drawn.
mkdir -p "$scratch/no-art"
printf '{"volume": 0.0, "resolution": [%d, %d]}\n' "$width" "$height" >"$scratch/profile/profile.json"

shots="01-menu 01a-play 01b-profile 01c-collection 01d-almanac 01d2-almanac-unit 01d3-almanac-ability
01d4-almanac-faction 01f-how-to-play 01g-store 01h-settings 01i-credits 01j-home 01e-loading 02-opening
03-spawning-and-rally 04-island 05-order-marker 06-armory 06b-tower-tooltip 07-centre-power 07b-level-ready
08-level-up-choice 08b-hero-choice 09-held-on-island 10-new-power-and-debug 11-results"

out="$scratch/tour"
timeout 900 "$tool" --data "$data" --override "$fixtures/short_match.toml" --profile "$scratch/profile" \
    --assets "$scratch/no-art" --capture "$out" --speed 10 >"$scratch/tour.out" 2>"$scratch/tour.err"
status=$?
[ "$status" -eq 0 ] || fail "the short match: status 0, got $status: $(grep -E 'capture' "$scratch/tour.err" | tail -3)"
# The short match is over about ten seconds into the battle, before the
# player's level-up: the hero choice's moment does not come, and the tour
# says so instead of counting it missing. Every other picture is there.
moments=""
for m in 01e-loading 08b-hero-choice; do
    [ -e "$out/$m.png" ] && continue
    grep -q "client::capture: $m was not taken: its moment did not come in this run" "$scratch/tour.err" ||
        fail "the short match: $m is written or named as not taken"
    moments="$moments $m"
done
want=$(for s in $shots; do case " $moments " in *" $s "*) ;; *) echo "$s.png" ;; esac; done | sort)
got=$(cd "$out" 2>/dev/null && ls -A | sort)
[ "$got" = "$want" ] || fail "the short match: exactly the tour's pictures: $(diff <(echo "$want") <(echo "$got") | tr '\n' ' ')"
for s in $shots; do
    [ -s "$out/$s.png" ] || continue
    size=$(identify -format '%m %w %h' "$out/$s.png" 2>/dev/null)
    [ "$size" = "PNG $width $height" ] || fail "$s.png: a PNG of $width x $height, got '$size'"
done
# The menu and the match's first picture share little: more than a third of
# their pixels differ by more than a tenth. (The short match can be over
# before the opening is pictured, so the opening and the island view may
# both show the results screen.)
if [ -s "$out/01-menu.png" ] && [ -s "$out/02-opening.png" ]; then
    differ=$(compare -metric AE -fuzz 10% "$out/01-menu.png" "$out/02-opening.png" null: 2>&1 | cut -d' ' -f1)
    [ "${differ%.*}" -gt $((width * height / 3)) ] 2>/dev/null ||
        fail "01-menu and 02-opening clearly different: $differ pixels differ"
fi
grep -Eq 'warn(ing)?\]? client::capture' "$scratch/tour.err" &&
    fail "the short match: no capture warning: $(grep 'client::capture' "$scratch/tour.err" | head -3)"

if [ "${VARNHOLT_CAPTURE_LONG:-1}" = 1 ]; then
    long="$scratch/long"
    timeout 900 "$tool" --data "$data" --profile "$scratch/profile" --assets "$scratch/no-art" --capture "$long" \
        --speed 10 \
        >"$scratch/long.out" 2>"$scratch/long.err"
    status=$?
    # The results come only if the tour's own seat falls within the wait
    # (on a slow machine its army is led less well): then the tour is whole.
    if [ -e "$long/11-results.png" ]; then
        [ "$status" -eq 0 ] || fail "a whole match with its results: status 0, got $status"
        grep -q 'client::capture: missing pictures' "$scratch/long.err" &&
            fail "a whole match with its results: nothing missing: $(grep 'missing pictures' "$scratch/long.err")"
    else
        [ "$status" -eq 1 ] || fail "a whole match: status 1, got $status"
        grep -q 'client::capture: no results screen after 2[0-9] s; run the tour with --speed 10 to reach it' \
            "$scratch/long.err" || fail "a whole match: the warning: $(grep 'client::capture' "$scratch/long.err" | tail -3)"
        grep -q 'client::capture: missing pictures: 11-results$' "$scratch/long.err" ||
            fail "a whole match: the missing picture named: $(grep 'missing pictures' "$scratch/long.err")"
    fi
fi
[ "$failures" -eq 0 ] && echo "ok   capture tour"
[ "$failures" -eq 0 ]
