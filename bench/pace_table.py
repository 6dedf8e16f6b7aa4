"""The table of tools/pace_bench.sh: for each size, each screen of the paced show on each display
beside the stock hacks measured in the same server at the same size.

  pace_table.py WORK HEAD SECONDS DISPLAYS SIZES...

DISPLAYS is a comma-separated list of the displays measured (each a column group); WORK holds,
for each display D and size S, D-S.json (velloran_pace_bench's output) and D-S.hacks (one line a
hack: NAME PROGRAM% SERVER% PEAK_KB) or D-S.why (why the hacks were not measured)."""
import json
import statistics
import sys

# Idle passes a second that --paced gives each screen; None: the screen's own sleeps pace it.
PACE = [2000, 2000, 12750, None, 30, None, 80, None]
# Each display's name in the table and its server's column.
DISPLAYS = {"xvfb": ("Xvfb", "X"), "sway": ("sway (Wayland)", "sway")}
GOAL = 1.00  # show plus server at most the hacks' median (each hack plus the same server)
# Wayland against X, screen by screen: the show's processor use, the show's and its server's,
# and the show's memory, each at most this many times X's.
WAYLAND_GOALS = (1.30, 1.50, 1.10)


def hacks_of(work, display, size):
    """[(name, program %, server %)] and the median of program + server, or a reason."""
    try:
        with open(f"{work}/{display}-{size}.why") as why:
            return None, why.read().strip()
    except FileNotFoundError:
        pass
    rows = []
    with open(f"{work}/{display}-{size}.hacks") as lines:
        for line in lines:
            name, program, server, _peak = line.split()
            rows.append((name, float(program), float(server)))
    return rows, statistics.median(p + s for _, p, s in rows)


def screen_cells(run, screen, median):
    b = next(b for b in run if b["name"].startswith(f"BM_PacedScreen/{screen}/"))
    want, got = PACE[screen], b.get("passes_per_s", 0)
    passes = f"{got:,.0f} ({want:,})" if want else f"{got:,.1f} (own)"
    show, server = b.get("cpu_percent", 0), b.get("xserver_cpu_percent", 0)
    ratio = round((show + server) / median, 2) if median else None
    shown = f"{ratio:.2f}x" if ratio is not None else "-"
    memory = b.get("rss_kb", 0) / 1024
    cells = (f"{passes:>17} {b.get('sent_per_s', 0):>6.1f} {show:>6.2f} {server:>6.2f} "
             f"{show + server:>6.2f} {shown:>7} {memory:>6.1f}")
    return cells, ratio


def print_size(work, displays, size, missed, wayland_missed):
    runs, anchors = {}, {}
    for d in displays:
        with open(f"{work}/{d}-{size}.json") as f:
            runs[d] = json.load(f)["benchmarks"]
        rows, median = hacks_of(work, d, size)
        name = DISPLAYS[d][0]
        if rows is None:
            print(f"stock hacks on {name}: not measured ({median}); the goal is not judged")
            anchors[d] = None
            continue
        each = ", ".join(f"{n} {p:.2f} + {s:.2f}" for n, p, s in rows)
        print(f"stock hacks on {name} at {size}, hack + server: {each}; median {median:.2f}")
        anchors[d] = median
    print()
    print((f"{'':>6}  " + "  ".join(f"{DISPLAYS[d][0] + ' at ' + size:<65}" for d in displays)).rstrip())
    print(f"{'screen':>6}  " + "  ".join(
        f"{'passes/s (pace)':>17} {'sent/s':>6} {'show':>6} {DISPLAYS[d][1]:>6} {'both':>6} "
        f"{'/hacks':>7} {'MB':>6}" for d in displays))
    for screen in range(8):
        cells = []
        for d in displays:
            text, ratio = screen_cells(runs[d], screen, anchors[d])
            cells.append(text)
            if ratio is not None and ratio > GOAL:
                missed.append(f"screen {screen} at {size} on {DISPLAYS[d][0]} ({ratio:.2f}x)")
        print(f"{screen:>6}  " + "  ".join(cells))
    if "xvfb" in runs and "sway" in runs:
        wayland_against_x(runs["xvfb"], runs["sway"], size, wayland_missed)
    # On Wayland a present waits for the compositor's frame callback, which the benchmark's
    # sleeps do not dispatch: its time there is not that of a present.
    for d in (d for d in displays if d != "sway"):
        b = next(b for b in runs[d] if b["name"].startswith("BM_ScaledPresent"))
        print(f"one present of a wholly changed picture on {DISPLAYS[d][0]} at {size}: "
              f"{b['real_time']:.2f} ms ({b['cpu_time']:.2f} ms of the show's processor time)")
    print()


def wayland_against_x(x_run, wayland_run, size, missed):
    """Per screen, the show on Wayland over the show on X: its processor use, its and its
    server's, its memory; each held to WAYLAND_GOALS."""
    show_goal, both_goal, memory_goal = WAYLAND_GOALS
    print(f"\nWayland over X at {size} (goals: show <= {show_goal:.2f}x, show + server <= "
          f"{both_goal:.2f}x, memory <= {memory_goal:.2f}x)")
    print(f"{'screen':>6} {'show':>7} {'both':>7} {'memory':>7}")
    for screen in range(8):
        def of(run):
            b = next(b for b in run if b["name"].startswith(f"BM_PacedScreen/{screen}/"))
            show = b.get("cpu_percent", 0)
            return show, show + b.get("xserver_cpu_percent", 0), b.get("rss_kb", 0)
        x, w = of(x_run), of(wayland_run)
        ratios = [round(wv / xv, 2) if xv > 0 else None for wv, xv in zip(w, x)]
        print(f"{screen:>6} " + " ".join(f"{r:>6.2f}x" if r is not None else f"{'-':>7}"
                                         for r in ratios))
        for what, ratio, goal in zip(("show", "show + server", "memory"), ratios, WAYLAND_GOALS):
            if ratio is not None and ratio > goal:
                missed.append(f"screen {screen} at {size}: Wayland's {what} {ratio:.2f}x X's")


def main():
    work, head, seconds, displays, sizes = (sys.argv[1], sys.argv[2], sys.argv[3],
                                            sys.argv[4].split(","), sys.argv[5:])
    print(head)
    print(f"velloran --fit --paced, {seconds} s a screen: idle passes a second (the pace's table), "
          "presents a second that sent pixels,")
    print("processor use in % of one core (the show's, its server's, both) and both over the "
          "median of the stock hacks")
    print("(each hack's use plus the server's, with -root in the same server at the same size)\n")
    missed, wayland_missed = [], []
    for size in sizes:
        print_size(work, displays, size, missed, wayland_missed)
    print(f"goal: show + server at most the hacks' median ({GOAL:.2f}x) on every screen: "
          + ("met" if not missed else f"MISSED on {len(missed)}:"))
    for m in missed:
        print(f"  {m}")
    if "xvfb" in displays and "sway" in displays:
        print("goals of Wayland over X on every screen: "
              + ("met" if not wayland_missed else f"MISSED on {len(wayland_missed)}:"))
        for m in wayland_missed:
            print(f"  {m}")


main()
