#!/usr/bin/env bash
# What a visitor downloads: every file of the page together (the program with its pictures and
# font, the page, its script, the manifest, the icons, the service worker) stays within 600 KB
# uncompressed; the .gz and .br beside them are what a server may send instead.
#   page_size.sh PAGE_DIR
set -u
page=$1
limit=600000
[[ -f $page/velloran.wasm && -f $page/velloran.js ]] ||
    { echo "skipped: no page at $page (bash tools/setup.sh web builds it)"; exit 77; }
total=0
while IFS= read -r -d '' f; do
    size=$(stat -c %s "$f")
    echo "${f#"$page"/} $size bytes"
    total=$((total + size))
done < <(find "$page" -type f ! -name '*.gz' ! -name '*.br' -print0 | sort -z)
echo "the page: $total bytes (at most $limit)"
((total <= limit))
