# Sourced by the benchmark scripts that run programs in their private X server: a program's
# processor use and the server's over the same span, and the program's peak memory. Processor
# time is read from /proc/PID/task/*/schedstat (nanoseconds) where the kernel keeps it, else
# from /proc/PID/stat (clock ticks, 10 ms steps). Needs private_xvfb.sh (work, xvfb_pid, app) and
# processors.sh (bench_cpus) sourced first.
#   measure_process SETTLE SPAN COMMAND...
# starts COMMAND on the chosen processors, lets it run SETTLE seconds, then prints over the next
# SPAN seconds "PROGRAM% SERVER% PEAK_KB" (% of one core; the peak of its resident memory) and
# ends it. A program that ends early prints nothing, says so on stderr and returns 1.

# Processor nanoseconds a process has used so far (its threads now living).
processor_ns() {
    if [[ -r /proc/$1/schedstat ]]; then
        cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
    else
        awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.0f\n", ($12 + $13) * 1e9 / hz }' \
            "/proc/$1/stat" 2>/dev/null
    fi
}

measure_process() {
    local settle=$1 span=$2 t0 t1 p0 p1 x0 x1 peak
    shift 2
    DBUS_SESSION_BUS_ADDRESS=disabled: taskset -c "$bench_cpus" "$@" >/dev/null 2>"$work/measured.err" &
    app=$!
    sleep "$settle"
    t0=$(date +%s%N) p0=$(processor_ns "$app") x0=$(processor_ns "$xvfb_pid")
    sleep "$span"
    t1=$(date +%s%N) p1=$(processor_ns "$app") x1=$(processor_ns "$xvfb_pid")
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$app/status" 2>/dev/null)
    if ! kill "$app" 2>/dev/null || [[ -z $p0 || -z $p1 || -z $peak ]]; then
        wait "$app" 2>/dev/null
        echo "$0: $(basename "$1") ended before it was measured: $(head -c 300 "$work/measured.err")" >&2
        app=
        return 1
    fi
    wait "$app" 2>/dev/null || true
    app=
    awk -v t="$((t1 - t0))" -v p="$((p1 - p0))" -v x="$((x1 - x0))" -v peak="$peak" \
        'BEGIN { printf "%.3f %.3f %d\n", 100 * p / t, 100 * x / t, peak }'
}
