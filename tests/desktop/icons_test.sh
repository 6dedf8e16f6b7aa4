#!/usr/bin/env bash
# The committed desktop icons are what tools/make_icon.py --desktop draws: the scalable SVG and
# the PNGs, each of the size its folder names. Skips (77) without rsvg-convert (librsvg2-bin).
set -euo pipefail
top=$1
command -v rsvg-convert >/dev/null 2>&1 || { echo "skip: rsvg-convert is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 python3 "$top/tools/make_icon.py" --desktop "$out"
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
exit "$status"
