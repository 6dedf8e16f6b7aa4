#!/usr/bin/env bash
# The paced show as `velloran --fit --paced` runs it, measured on an 800x600 and a 1920x1080
# Xvfb: for each screen its idle passes a second (against the pace's table), the presents a
# second that sent pixels, the processor time of the show's process and, beside it, the X
# server's (its work of taking the pixels in), held to the goals per size; then what one
# present of a wholly changed picture costs. The show runs pinned to one core. Builds the
# Release benchmark in build-rel/ and prints the table.
#   bash tools/pace_bench.sh [WIDTHxHEIGHT...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(800x600 1920x1080)
command -v Xvfb >/dev/null || { echo "pace_bench: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }

cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran_pace_bench >/dev/null
core=$(( $(nproc) > 2 ? 2 : 0 ))
work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display")" VELLORAN_XSERVER_PID=$xvfb \
        taskset -c "$core" "$top/build-rel/bench/velloran_pace_bench" \
        --benchmark_format=json >"$work/$size.json" 2>/dev/null
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    : >"$work/display"
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$work" "${sizes[@]}" <<'PY'
import json, sys
work, sizes = sys.argv[1], sys.argv[2:]
# Idle passes a second that --paced gives each screen; None: the screen's own sleeps pace it.
table = [2000, 2000, 12750, None, 30, None, 80, None]
# Goals, % of one core: the show alone, and the show with the X server; the small screen's
# goals up to 800x600, the large one's above.
def goals(size):
    w, h = (int(v) for v in size.split("x"))
    return (3, 5) if w * h <= 800 * 600 else (5, 10)
print("velloran --fit --paced on Xvfb: per screen, idle passes a second (the pace's table),")
print("presents a second that sent pixels, and processor use in % of one core: the show's,")
print("the X server's, and both (goals: show <= 3 and both <= 5 at 800x600, 5 and 10 above)\n")
head = "  ".join(f"{s + ' passes/s':>22} {'sent/s':>6} {'show':>5} {'X':>5} {'both':>5}" for s in sizes)
print(f"{'screen':>6}  {head}")
runs = {s: json.load(open(f"{work}/{s}.json"))["benchmarks"] for s in sizes}
missed = []
for screen in range(8):
    cells = []
    for s in sizes:
        b = next(b for b in runs[s] if b["name"].startswith(f"BM_PacedScreen/{screen}/"))
        want = table[screen]
        got = b.get("passes_per_s", 0)
        passes = f"{got:,.0f} ({want:,})" if want else f"{got:,.1f} (own)"
        show, server = b.get("cpu_percent", 0), b.get("xserver_cpu_percent", 0)
        show_goal, both_goal = goals(s)
        if show > show_goal or show + server > both_goal:
            missed.append(f"screen {screen} at {s}")
        cells.append(f"{passes:>22} {b.get('sent_per_s', 0):>6.1f} {show:>5.1f} {server:>5.1f} {show + server:>5.1f}")
    print(f"{screen:>6}  " + "  ".join(cells))
print("\ngoals " + ("met on every screen" if not missed else "MISSED: " + ", ".join(missed)))
print()
for s in sizes:
    b = next(b for b in runs[s] if b["name"].startswith("BM_ScaledPresent"))
    print(f"one present of a wholly changed picture at {s}: {b['real_time']:.2f} ms "
          f"({b['cpu_time']:.2f} ms of the show's processor time)")
PY
