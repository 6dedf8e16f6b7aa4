#!/usr/bin/env bash
# The software centre's screenshots in docs/screenshots are what velloran-frames draws today:
# each remade from the options that the build lists for it (MANIFEST: one line per picture, its
# file and the options) and compared byte for byte; and the folder holds no other picture.
# `cmake --build BUILD --target screenshots` (or sheet) remakes them.
#   screenshots_test.sh VELLORAN_FRAMES MANIFEST SCREENSHOT_DIR
set -euo pipefail
frames=$1 manifest=$2 dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
declare -A listed=()
while read -r name options; do
    listed[$name]=1
    # shellcheck disable=SC2086  # the options are words
    "$frames" $options --out "$work/$name"
    if ! cmp -s "$work/$name" "$dir/$name"; then
        echo "FAIL: docs/screenshots/$name is not what velloran-frames $options draws" \
             "(cmake --build BUILD --target screenshots remakes it)"
        status=1
    fi
done <"$manifest"
for file in "$dir"/*; do
    name=$(basename "$file")
    # Looked up, not piped to grep -q: one that had found it left printf's next write a broken
    # pipe, which pipefail took for not found.
    if [[ -z ${listed[$name]:-} ]]; then
        echo "FAIL: docs/screenshots/$name is no screenshot of the metadata"
        status=1
    fi
done
[ "$status" = 0 ] && echo "ok: ${#listed[@]} screenshots as velloran-frames draws them"
exit "$status"
