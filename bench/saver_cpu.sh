#!/usr/bin/env bash
# The show as a screen saver's hack beside three stock hacks of like work, in one private Xvfb
# and one run: `velloran --root --screen N --cycle 0` for each screen, then galaxy, popsquares
# and shadebobs (stock_hacks.sh) drawing into the root window, one program at a time. For each,
# its processor use and the server's for it over a few seconds after it settled, and its peak
# resident memory (what a process monitor shows); under the table, the hack's figures as ratios
# to the stock hacks' median. The hack is paced; its steps' own sleeps (screens 3, 5 and 7)
# must sleep there as well as in a window of the show's own. The head gives the load average
# and the memcpy anchor's time (the machine's mode).
#   bash bench/saver_cpu.sh [--cpu N] [SECONDS] [WIDTHxHEIGHT]    (5 s, 1280x1024 by default)
# --cpu N runs the programs on processor N; else on the processors the caller allows (taskset
# -c ... bash bench/saver_cpu.sh), or, where it allows them all, on the idlest one.
# VELLORAN_SMAPS=FILE writes the hack's memory on screen 0 mapping by mapping (/proc/PID/smaps:
# resident, proportional and private dirty kB) to FILE.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=processors.sh
source "$top/bench/processors.sh"
choose_processors "$@"
span=${bench_args[0]:-5}
size=${bench_args[1]:-1280x1024}
# shellcheck source=release_build.sh
source "$top/bench/release_build.sh"
release_build velloran velloran_screens_bench
for helper in private_xvfb process_use stock_hacks machine_mode; do
    # shellcheck source=/dev/null
    source "$top/bench/$helper.sh"
done
start_private_xvfb "$size"

machine_mode_start "$build"
for screen in 0 1 2 3 4 5 6 7; do
    printf 'velloran-%d ' "$screen" >>"$work/table"
    measure_process 2 "$span" "$build/src/velloran" --root --screen "$screen" --cycle 0 >>"$work/table"
done
missing=$(stock_hacks_missing)
if [[ -z $missing ]]; then
    measure_stock_hacks "$span" >>"$work/table"
fi
if [[ -n ${VELLORAN_SMAPS:-} ]]; then
    DBUS_SESSION_BUS_ADDRESS=disabled: taskset -c "$bench_cpus" "$build/src/velloran" --root --cycle 0 &
    app=$!
    sleep 3
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anonymous]" : $6 }
         /^Rss:/ { rss[name] += $2 } /^Pss:/ { pss[name] += $2 } /^Private_Dirty:/ { dirty[name] += $2 }
         END { for (n in rss) printf "%8d %8d %8d  %s\n", rss[n], pss[n], dirty[n], n }' \
        "/proc/$app/smaps" | sort -k1,1nr >"$work/smaps"
    { echo "  RSS kB   PSS kB dirty kB  mapping"; cat "$work/smaps"; } >"$VELLORAN_SMAPS"
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
fi

echo "$(machine_mode_said); $size; ${span} s each"
[[ -z $missing ]] || echo "no stock hacks beside it: $missing"
awk '
    function median(a, n,   i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { name[NR] = $1; cpu[NR] = $2; server[NR] = $3; peak[NR] = $4
      if ($1 !~ /^velloran-/) { s++; sc[s] = $2; sp[s] = $4 } }
    END {
        if (s) { mc = median(sc, s); mp = median(sp, s) }
        printf "%-12s %8s %9s %8s %8s %8s\n", "program", "% core", "server %", "peak MB", "cpu/med", "mem/med"
        for (i = 1; i <= NR; i++) {
            printf "%-12s %8.2f %9.2f %8.1f", name[i], cpu[i], server[i], peak[i] / 1024
            if (s) printf " %8.2f %8.2f", (mc > 0 ? cpu[i] / mc : 0), peak[i] / mp
            printf "\n"
        }
        if (s) printf "%-12s %8.2f %9s %8.1f\n", "stock median", mc, "", mp / 1024
    }' "$work/table"
