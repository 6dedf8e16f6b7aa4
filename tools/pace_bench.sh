#!/usr/bin/env bash
# The paced show as `velloran --fit --paced` runs it, measured on an 800x600 and a 1920x1080
# Xvfb: for each screen its idle passes a second (against the pace's table), the presents a
# second that sent pixels, and the processor time of the show's process (the X server's own
# work of copying the pixels is not in it); then what one present of a wholly changed picture
# costs. Builds the Release benchmark in build-rel/ and prints the table.
#   bash tools/pace_bench.sh [WIDTHxHEIGHT...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(800x600 1920x1080)
command -v Xvfb >/dev/null || { echo "pace_bench: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }

cmake -S "$top" -B "$top/build-rel" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-rel" --parallel --target velloran_pace_bench >/dev/null
work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
    Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display")" "$top/build-rel/bench/velloran_pace_bench" \
        --benchmark_format=json >"$work/$size.json" 2>/dev/null
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    : >"$work/display"
done

python3 - "$work" "${sizes[@]}" <<'PY'
import json, sys
work, sizes = sys.argv[1], sys.argv[2:]
# Idle passes a second that --paced gives each screen; None: the screen's own sleeps pace it.
table = [2000, 2000, 12750, None, 30, None, 80, None]
print("velloran --fit --paced on Xvfb: per screen, idle passes a second (the pace's table),")
print("presents a second that sent pixels, and the show's processor use (% of one core)\n")
print(f"{'screen':>6}  " + "  ".join(f"{s + ' passes/s':>22} {'presents/s':>10} {'cpu %':>6}" for s in sizes))
runs = {s: json.load(open(f"{work}/{s}.json"))["benchmarks"] for s in sizes}
for screen in range(8):
    cells = []
    for s in sizes:
        b = next(b for b in runs[s] if b["name"].startswith(f"BM_PacedScreen/{screen}/"))
        want = table[screen]
        got = b.get("passes_per_s", 0)
        passes = f"{got:,.0f} ({want:,})" if want else f"{got:,.1f} (own)"
        cells.append(f"{passes:>22} {b.get('sent_per_s', 0):>10.1f} {b.get('cpu_percent', 0):>6.1f}")
    print(f"{screen:>6}  " + "  ".join(cells))
print()
for s in sizes:
    b = next(b for b in runs[s] if b["name"].startswith("BM_ScaledPresent"))
    print(f"one present of a wholly changed picture at {s}: {b['real_time']:.2f} ms "
          f"({b['cpu_time']:.2f} ms of the show's processor time)")
PY
