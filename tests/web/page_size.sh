#!/usr/bin/env bash
# What a visitor downloads: the page's .wasm and .js together stay within 1.5 MB (the pictures
# and the font included; compressed transfer not counted).
#   page_size.sh PAGE_DIR
set -u
page=$1
limit=1500000
[[ -f $page/velloran.wasm && -f $page/velloran.js ]] ||
    { echo "skipped: no page at $page (bash tools/setup.sh web builds it)"; exit 77; }
wasm=$(stat -c %s "$page/velloran.wasm")
js=$(stat -c %s "$page/velloran.js")
echo "velloran.wasm $wasm bytes + velloran.js $js bytes = $((wasm + js)) (at most $limit)"
((wasm + js <= limit))
