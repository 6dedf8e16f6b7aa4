#!/usr/bin/env bash
# Runs one case of page_e2e.mjs, or skips (77) where Chromium, node or the page is missing.
#   page_e2e.sh CHROMIUM PAGE_DIR ARTEFACTS CASE [NATIVE_FRAMES]
set -u
chromium=$1 page=$2
skip() { echo "skipped: $*"; exit 77; }
[[ -x $chromium ]] || skip "no Chromium"
command -v node >/dev/null || skip "no node"
[[ -f $page/velloran.wasm ]] || skip "no page at $page (bash tools/setup.sh web builds it)"
[[ $4 != greeting-picture ]] || command -v compare >/dev/null || skip "no ImageMagick"
exec node "$(dirname "$0")/page_e2e.mjs" "$@"
