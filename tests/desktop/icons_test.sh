#!/usr/bin/env bash
# The committed desktop icons are what tools/make_icon.py --desktop draws: the scalable SVG and
# the PNGs, each of the size its folder names; and they are the rings of the program's own 16
# and 32 pixel icons (made from resource 102 into BUILD_ICONS), in the same proportions, on a
# transparent background (icon_rings.py). Skips (77) without rsvg-convert (librsvg2-bin) or
# Debian's python3-cairo and numpy.
#   icons_test.sh SOURCE_DIR BUILD_ICONS
set -euo pipefail
top=$1 built=$2
python=/usr/bin/python3
command -v rsvg-convert >/dev/null 2>&1 || { echo "skip: rsvg-convert is not installed"; exit 77; }
"$python" -c 'import cairo, numpy' 2>/dev/null ||
    { echo "skip: $python cannot import cairo and numpy (python3-cairo, python3-numpy)"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 "$python" "$top/tools/make_icon.py" --desktop "$out"
status=0
if ! diff -r "$top/desktop/icons" "$out"; then
    echo "FAIL: desktop/icons is not what tools/make_icon.py --desktop makes"
    status=1
fi
for png in "$top"/desktop/icons/*x*/apps/velloran.png; do
    want=$(basename "$(dirname "$(dirname "$png")")")
    # A PNG's width and height are the two big-endian words after its 16-byte signature and chunk head.
    got=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    if [ "$got" != "$want" ]; then
        echo "FAIL: ${png#"$top"/} is $got, not $want"
        status=1
    fi
done
"$python" "$(dirname "$0")/icon_rings.py" "$built"/16x16/apps/velloran.png "$built"/32x32/apps/velloran.png \
    -- "$top"/desktop/icons/*x*/apps/velloran.png || status=1
exit "$status"
