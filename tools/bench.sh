#!/usr/bin/env bash
# Builds the Release benchmarks and runs the program's ones, five repetitions of each figure
# interleaved at random (so a burst of load from elsewhere spreads over many figures instead of
# spoiling one), then prints each figure as a ratio to its anchor in the same run (cairo,
# memcpy, the loop's empty pass, 36 sines and cosines) against its goal, judged on the fastest
# repetition with the median beside it, under a head with the load average and the memcpy
# anchor's time (the machine's mode). Then, where Xvfb is installed, the SDL loop against the
# headless loop on screen 0, both in one run on an 800x600 Xvfb.
#   bash tools/bench.sh [--cpu N] [--brief] [BENCHMARK OPTIONS...]
# --cpu N runs them on processor N; else on the processors the caller allows (taskset -c ...
# bash tools/bench.sh), or, where it allows them all, on the idlest one. --brief runs each
# figure twice, briefly, to see that all of it still works (its figures mean little). Other
# options go to the screens' benchmark, e.g. --benchmark_filter=Bubble.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../bench/processors.sh
source "$top/bench/processors.sh"
choose_processors "$@"
repetitions=(--benchmark_repetitions=5)
extra=()
for arg in "${bench_args[@]}"; do
    if [[ $arg == --brief ]]; then
        repetitions=(--benchmark_repetitions=2 --benchmark_min_time=0.01)
    else
        extra+=("$arg")
    fi
done
# shellcheck source=../bench/release_build.sh
source "$top/bench/release_build.sh"
release_build velloran_screens_bench velloran_bench velloran_sdl_loop_bench
echo "on $bench_cpus_said"
taskset -c "$bench_cpus" "$top/build-rel/bench/velloran_screens_bench" "${repetitions[@]}" \
    --benchmark_enable_random_interleaving=true "${extra[@]}"

command -v Xvfb >/dev/null || { echo "SDL loop: not measured (Xvfb is not installed)"; exit 0; }
# shellcheck source=../bench/private_xvfb.sh
source "$top/bench/private_xvfb.sh"
start_private_xvfb 800x600
taskset -c "$bench_cpus" "$top/build-rel/bench/velloran_sdl_loop_bench" \
    --benchmark_filter='BM_ProgramOn(Sdl|Headless)/0/' "${repetitions[@]}" \
    --benchmark_enable_random_interleaving=true --benchmark_format=json >"$work/loop.json" 2>/dev/null
python3 - "$work/loop.json" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def times(name):
    return [b["real_time"] for b in runs
            if b["run_type"] == "iteration" and b["name"].startswith(f"{name}/0/")]
sdl, headless = times("BM_ProgramOnSdl"), times("BM_ProgramOnHeadless")
fastest = round(min(sdl) / min(headless), 2)
median = statistics.median(sdl) / statistics.median(headless)
print(f"\n{'SDL loop, screen 0 pass':<32} {min(sdl):>9.0f} ns headless pass {min(headless):.0f} ns "
      f"{fastest:>6.2f}x {median:>8.2f}x  <= 1.10x  {'met' if fastest <= 1.1 else 'MISSED'}  "
      f"({100 / fastest:.0f}% of the headless rate)")
PY
