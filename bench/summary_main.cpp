// The screens benchmark's entry: runs the benchmarks as usual, keeps each one's median (or its
// only run), then prints the table of the steps against their references and targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Figure {
    double ns = 0;
    std::map<std::string, double> counters;
};

double toNs(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return 1;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    case benchmark::kSecond: return 1e9;
    }
    return 1;
}

class Collecting : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Figure> figures;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            // A median beats single runs; with no repetitions the last run stands.
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (!median && medians_.count(name)) continue;
            if (median) medians_[name] = true;
            Figure f;
            f.ns = run.GetAdjustedRealTime() * toNs(run.time_unit);
            for (const auto& [key, counter] : run.counters) f.counters[key] = counter.value;
            figures[name] = f;
        }
    }

private:
    std::map<std::string, bool> medians_;
};

std::string ns(double v)
{
    char buf[32];
    if (v >= 1e6)
        std::snprintf(buf, sizeof buf, "%.3f ms", v / 1e6);
    else if (v >= 1e4)
        std::snprintf(buf, sizeof buf, "%.1f us", v / 1e3);
    else if (v >= 1e3)
        std::snprintf(buf, sizeof buf, "%.2f us", v / 1e3);
    else
        std::snprintf(buf, sizeof buf, "%.0f ns", v);
    return buf;
}

// One figure of the table: our time against an anchor measured in the same run, as a ratio
// (ours / anchor, or anchor / ours where `faster`), held to its goal.
struct Goal {
    const char* figure;
    const char* ours;
    const char* anchor;
    const char* anchorName;
    bool faster;  // the goal is a speed-up over the anchor (anchor / ours >= goal)
    double goal;  // otherwise ours / anchor <= goal
};

// The machines change speed from minute to minute, so each figure is a ratio to an anchor
// that ran interleaved with it.
constexpr Goal kGoals[] = {
    {"screen 4 bubble step", "BM_BubblesStep", "BM_CairoBubbleStep", "cairo", true, 75},
    {"screen 7 mosaic call, no sleep", "BM_MosaicCallWithoutItsSleep", "BM_CairoMosaic", "cairo",
     true, 12},
    {"screen 6 ten-ball step", "BM_DrawTenBallsStep", "BM_CairoTenBalls", "cairo", true, 16},
    {"screen 5 sprite step, no sleep", "BM_DrawSpritesStep", "BM_Memcpy800x600", "memcpy", false,
     1.15},
    {"screen 1 idle pass", "BM_OrbitsTableIdlePass", "BM_IdlePassNothingToDraw", "empty pass",
     false, 4},
    {"screen 0 idle pass", "BM_OrbitsRadianIdlePass", "BM_OrbitsRadian36SinCos", "36 sin/cos",
     false, 0.30},
    {"BitBlt of the whole screen", "BM_BitBltWholeScreen", "BM_Memcpy800x600", "memcpy", false,
     1.0},
};

void printTable(const std::map<std::string, Figure>& f)
{
    auto get = [&](const std::string& name) -> std::optional<Figure> {
        auto it = f.find(name);
        if (it == f.end()) return std::nullopt;
        return it->second;
    };
    std::printf("\n%-32s %12s %-24s %10s  %s\n", "figure", "ours", "anchor (same run)", "ratio",
                "goal");
    for (const Goal& g : kGoals) {
        const auto o = get(g.ours);
        const auto a = get(g.anchor);
        if (!o || !a || o->ns <= 0 || a->ns <= 0) {
            std::printf("%-32s %12s\n", g.figure, "(not run)");
            continue;
        }
        const double ratio = g.faster ? a->ns / o->ns : o->ns / a->ns;
        const bool met = g.faster ? ratio >= g.goal : ratio <= g.goal;
        char goal[32];
        std::snprintf(goal, sizeof goal, "%s %.2fx", g.faster ? ">=" : "<=", g.goal);
        char r[32];
        std::snprintf(r, sizeof r, "%.2fx", ratio);
        const std::string anchor = std::string(g.anchorName) + " " + ns(a->ns);
        std::printf("%-32s %12s %-24s %10s  %-9s %s\n", g.figure, ns(o->ns).c_str(), anchor.c_str(),
                    r, goal, met ? "met" : "MISSED");
    }

    std::printf("\nwhole idle passes:");
    if (auto o = get("BM_IdlePassNothingToDraw"))
        std::printf("  nothing to draw %s", ns(o->ns).c_str());
    if (auto o = get("BM_OrbitsRadianIdlePass")) std::printf("  0: %s", ns(o->ns).c_str());
    if (auto o = get("BM_OrbitsTableIdlePass")) std::printf("  1: %s", ns(o->ns).c_str());
    for (int s = 2; s <= 7; ++s) {
        if (auto o = get("BM_WholePass/screen:" + std::to_string(s)))
            std::printf("  %d: %s", s, ns(o->ns).c_str());
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter.figures);
    benchmark::Shutdown();
    return 0;
}
