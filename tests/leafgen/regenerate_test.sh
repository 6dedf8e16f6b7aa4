#!/usr/bin/env bash
# The committed pictures are what the generator makes: tools/leafgen/leafgen.py draws the
# thirteen pictures and the contact sheet into a temporary folder, and each must equal, byte
# for byte, its copy in res/ and docs/. Skips (77) without Debian's python3-cairo and numpy.
set -euo pipefail
top=$1
python=/usr/bin/python3
if ! "$python" -c 'import cairo, numpy' 2>/dev/null; then
    echo "skip: $python cannot import cairo and numpy (python3-cairo, python3-numpy)"
    exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
PYTHONDONTWRITEBYTECODE=1 "$python" "$top/tools/leafgen/leafgen.py" \
    --res "$out" --sheet "$out/pictures.png" >/dev/null
status=0
for committed in "$top"/res/leaf*.bmp "$top/docs/pictures.png"; do
    if ! cmp "$committed" "$out/$(basename "$committed")"; then
        echo "FAIL: ${committed#"$top"/} is not what tools/leafgen/leafgen.py makes"
        status=1
    fi
done
[ "$(ls "$out"/leaf*.bmp | wc -l)" = 13 ] || { echo "FAIL: the generator did not write 13 pictures"; status=1; }
exit "$status"
