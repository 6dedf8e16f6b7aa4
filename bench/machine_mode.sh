# Sourced by the benchmark scripts: the machine's mode for a table's head. Machines here switch
# between speeds up to 2x apart, and other work loads them, so a table carries the load average
# and the time of one fixed piece of work: a memcpy of 800x600 pixels (the anchor of
# tools/bench.sh's copies), five runs on the chosen processors. Needs processors.sh sourced
# first, private_xvfb.sh (work) too, and velloran_screens_bench built in BUILD.
#   machine_mode_start BUILD   at the start of the measuring
#   machine_mode_said          at its end: one line for the table's head

machine_mode_start() {
    mode_load=$(cut -d' ' -f1 /proc/loadavg)
    taskset -c "$bench_cpus" "$1/bench/velloran_screens_bench" --benchmark_filter='^BM_Memcpy800x600$' \
        --benchmark_repetitions=5 --benchmark_out="$work/memcpy.json" >/dev/null 2>&1
    mode_memcpy=$(python3 - "$work/memcpy.json" <<'PY'
import json, statistics, sys
us = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
runs = [b["real_time"] * us[b["time_unit"]] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b["run_type"] == "iteration"]
print(f"fastest {min(runs):.1f} us, median {statistics.median(runs):.1f} us")
PY
)
}

machine_mode_said() {
    echo "load average $mode_load at the start, $(cut -d' ' -f1 /proc/loadavg) at the end;" \
        "memcpy of 800x600 pixels $mode_memcpy; $bench_cpus_said"
}
