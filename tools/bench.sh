#!/usr/bin/env bash
# Builds the Release benchmarks and runs the program's ones on one core, seven repetitions each
# interleaved at random (so a burst of load from elsewhere spreads over many benchmarks instead
# of spoiling one), then prints each figure as a ratio to its anchor in the same run (cairo,
# memcpy, the loop's empty pass, 36 sines and cosines) against its goal. Then, where Xvfb is
# installed, the SDL loop against the headless loop on screen 0, both in one run on an 800x600
# Xvfb. Extra arguments go to the screens' benchmark, e.g. --benchmark_filter=Bubble.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran_screens_bench velloran_bench \
    velloran_sdl_loop_bench >/dev/null
core=$(( $(nproc) > 2 ? 2 : 0 ))
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); pinned to core $core"
taskset -c "$core" "$top/build-rel/bench/velloran_screens_bench" \
    --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"

command -v Xvfb >/dev/null || { echo "SDL loop: not measured (Xvfb is not installed)"; exit 0; }
work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$work/display")" taskset -c "$core" "$top/build-rel/bench/velloran_sdl_loop_bench" \
    --benchmark_filter='BM_ProgramOn(Sdl|Headless)/0/' --benchmark_repetitions=3 \
    --benchmark_enable_random_interleaving=true --benchmark_format=json >"$work/loop.json" 2>/dev/null
python3 - "$work/loop.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name):
    return next(b["real_time"] for b in runs if b["name"] == f"{name}/0/min_time:1.000/real_time_median")
sdl, headless = median("BM_ProgramOnSdl"), median("BM_ProgramOnHeadless")
ratio = sdl / headless
print(f"\n{'SDL loop, screen 0 pass':<32} {sdl:>9.0f} ns headless pass {headless:.0f} ns {ratio:>8.2f}x  "
      f"<= 1.10x  {'met' if ratio <= 1.1 else 'MISSED'}  ({100 / ratio:.0f}% of the headless rate)")
PY
