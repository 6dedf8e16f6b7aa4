#!/usr/bin/env bash
# Builds the Release benchmarks and runs the program's ones on one core, seven repetitions each
# interleaved at random (so a burst of load from elsewhere spreads over many benchmarks instead
# of spoiling one), then prints the table of the steps beside cairo, memcpy and fill (medians).
# Extra arguments go to the benchmark, e.g. --benchmark_filter=Bubble.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran_screens_bench velloran_bench >/dev/null
core=$(( $(nproc) > 2 ? 2 : 0 ))
exec taskset -c "$core" "$top/build-rel/bench/velloran_screens_bench" \
    --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"
