#!/usr/bin/env bash
# The show as a screen saver's hack draws it: `velloran --root --screen N --cycle 0` on a private
# Xvfb, one screen at a time, and its processor use over a few seconds after it settled. The
# hack is paced; its steps' own sleeps (screens 3, 5 and 7) must sleep there as well as in a
# window of the show's own. The head gives the load average and the memcpy anchor's time (the
# machine's mode).
#   bash bench/saver_cpu.sh [--cpu N] [SECONDS] [WIDTHxHEIGHT]
# --cpu N runs the hack on processor N; else on the processors the caller allows (taskset -c ...
# bash bench/saver_cpu.sh), or, where it allows them all, on the idlest one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=processors.sh
source "$top/bench/processors.sh"
choose_processors "$@"
span=${bench_args[0]:-5}
size=${bench_args[1]:-800x600}
build=$top/build-rel
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel --target velloran velloran_screens_bench >/dev/null
for helper in private_xvfb process_use machine_mode; do
    # shellcheck source=/dev/null
    source "$top/bench/$helper.sh"
done
start_private_xvfb "$size"

machine_mode_start "$build"
for screen in 0 1 2 3 4 5 6 7; do
    measure_process 2 "$span" "$build/src/velloran" --root --screen "$screen" --cycle 0 >"$work/$screen"
done
echo "$(machine_mode_said); $size; ${span} s a screen"
echo "screen  % of one core"
for screen in 0 1 2 3 4 5 6 7; do
    awk -v s="$screen" '{ printf "%6d  %13.2f\n", s, $1 }' "$work/$screen"
done
