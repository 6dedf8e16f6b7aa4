#!/usr/bin/env bash
# Key-to-screen latency of the Release show on a private Xvfb: builds it and the measuring
# client, starts both, and prints the figures (velloran_key_latency.cpp says what is measured).
#   bash bench/key_latency.sh [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran velloran_key_latency >/dev/null
work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
"$top/build-rel/src/velloran" &
app=$!
"$top/build-rel/bench/velloran_key_latency" "${1:-10}"
wait "$app"
app=
