#!/usr/bin/env bash
# The show as a screen saver's hack draws it: `velloran --root --screen N --cycle 0` on a private
# Xvfb, one screen at a time, pinned to one core, and its processor use (user + system time from
# /proc) over a few seconds after it settled. The hack is paced; its steps' own sleeps (screens
# 3, 5 and 7) must sleep there as well as in a window of the show's own.
#   bash bench/saver_cpu.sh [SECONDS] [WIDTHxHEIGHT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
span=${1:-5}
size=${2:-800x600}
cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran >/dev/null
core=$(( $(nproc) > 2 ? 2 : 0 ))
# shellcheck source=private_xvfb.sh
source "$top/bench/private_xvfb.sh"
start_private_xvfb "$size"

ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }  # utime + stime
hz=$(getconf CLK_TCK)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); pinned to core $core; $size; ${span} s a screen"
echo "screen  % of one core"
for screen in 0 1 2 3 4 5 6 7; do
    DBUS_SESSION_BUS_ADDRESS=disabled: taskset -c "$core" "$top/build-rel/src/velloran" --root --screen "$screen" --cycle 0 &
    app=$!
    sleep 2
    from=$(ticks "$app")
    sleep "$span"
    to=$(ticks "$app")
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
    awk -v s="$screen" -v t=$((to - from)) -v hz="$hz" -v span="$span" \
        'BEGIN { printf "%6d  %13.1f\n", s, 100 * t / hz / span }'
done
