#!/usr/bin/env bash
# Key-to-screen latency of the Release show on a private Xvfb: builds it and the measuring
# client, starts both, and prints the figures (velloran_key_latency.cpp says what is measured).
#   bash bench/key_latency.sh [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=release_build.sh
source "$top/bench/release_build.sh"
release_build velloran velloran_key_latency
# shellcheck source=private_xvfb.sh
source "$top/bench/private_xvfb.sh"
start_private_xvfb 800x600
"$top/build-rel/src/velloran" &
app=$!
"$top/build-rel/bench/velloran_key_latency" "${1:-10}"
wait "$app"
app=
