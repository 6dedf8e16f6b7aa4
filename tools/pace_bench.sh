#!/usr/bin/env bash
# The paced show as `velloran --fit --paced` runs it, on an 800x600 and a 1920x1080 Xvfb: for
# each screen its idle passes a second (against the pace's table), the presents a second that
# sent pixels, and the processor time of the show's process and, beside it, the X server's (its
# work of taking the pixels in), five seconds a screen; then three stock hacks of like work
# (galaxy, popsquares, shadebobs) with -root in the same server at the same size, and each
# screen's show plus server as a ratio to the hacks' median (each hack plus the server), held to
# at most 1.00. Where sway is installed, the same screens natively on Wayland in the same run
# (sway's headless backend, its pixman renderer) beside them: the show's and the compositor's
# processor use and the show's memory, each against X's (goals: the show at most 1.3x its use on
# X, show and compositor at most 1.5x show and X server, memory at most X's plus 10%). Then what
# one present of a wholly changed picture costs. The table's head gives
# the load average and the memcpy anchor's time (the machine's mode). Builds the Release
# benchmarks in build-rel/.
#   bash tools/pace_bench.sh [--cpu N] [--brief] [WIDTHxHEIGHT...]
# --cpu N runs the show and the hacks on processor N; else on the processors the caller allows
# (taskset -c ... bash tools/pace_bench.sh), or, where it allows them all, on the idlest one.
# --brief: one second a screen, to see that all of it still works (its figures mean little).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../bench/processors.sh
source "$top/bench/processors.sh"
choose_processors "$@"
seconds=5
sizes=()
for arg in "${bench_args[@]}"; do
    case $arg in
        --brief) seconds=1 ;;
        [0-9]*x[0-9]*) sizes+=("$arg") ;;
        *) echo "$0: $arg: not a size (WIDTHxHEIGHT), --brief or --cpu N" >&2; exit 2 ;;
    esac
done
[[ ${#sizes[@]} -gt 0 ]] || sizes=(800x600 1920x1080)
command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }

# shellcheck source=../bench/release_build.sh
source "$top/bench/release_build.sh"
release_build velloran_pace_bench velloran_screens_bench
for helper in private_xvfb private_sway process_use stock_hacks machine_mode; do
    # shellcheck source=/dev/null
    source "$top/bench/$helper.sh"
done

# The show's screens, then the stock hacks, in one server of SIZE; the files pace_table.py reads.
measure_on_xvfb() {
    local out=$work/xvfb-$1
    start_private_xvfb "$1"
    VELLORAN_XSERVER_PID=$xvfb_pid VELLORAN_PACE_SECONDS=$seconds taskset -c "$bench_cpus" \
        "$build/bench/velloran_pace_bench" --benchmark_format=json >"$out.json" 2>/dev/null
    local missing
    missing=$(stock_hacks_missing)
    if [[ -n $missing ]]; then
        echo "$missing" >"$out.why"
    else
        measure_stock_hacks "$seconds" >"$out.hacks"
    fi
    stop_private_xvfb
}

# The same screens natively on Wayland: sway's headless backend with its software renderer, the
# compositor's processor time beside the show's (the stock hacks draw on X only).
measure_on_sway() {
    local out=$work/sway-$1
    start_private_sway "$1"
    VELLORAN_PACE_DISPLAY=wayland VELLORAN_XSERVER_PID=$sway VELLORAN_PACE_SECONDS=$seconds \
        taskset -c "$bench_cpus" "$build/bench/velloran_pace_bench" --benchmark_format=json \
        >"$out.json" 2>/dev/null
    echo "the stock hacks draw on X only" >"$out.why"
    stop_private_sway
}

displays=(xvfb)
command -v sway >/dev/null && displays+=(sway)
machine_mode_start "$build"
for size in "${sizes[@]}"; do
    for display in "${displays[@]}"; do
        "measure_on_$display" "$size"
    done
done
python3 "$top/bench/pace_table.py" "$work" "$(machine_mode_said)" "$seconds" \
    "$(IFS=,; echo "${displays[*]}")" "${sizes[@]}"
