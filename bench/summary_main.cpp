// The screens benchmark's entry: runs the benchmarks as usual, keeps every repetition's time,
// then prints the table of the steps against their anchors and goals. Noise on a shared machine
// only ever slows a run, so each goal is judged on the fastest repetition, the median beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One figure's repetitions, in nanoseconds.
struct Figure {
    std::vector<double> ns;

    [[nodiscard]] double fastest() const { return *std::min_element(ns.begin(), ns.end()); }
    [[nodiscard]] double median() const
    {
        std::vector<double> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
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

// Keeps each repetition; the console shows the aggregates where there are repetitions (as
// --benchmark_report_aggregates_only would, which would hide the repetitions from here too).
class Collecting : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Figure> figures;
    int repetitions = 1;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) shown.push_back(run);
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            figures[name].ns.push_back(run.GetAdjustedRealTime() * toNs(run.time_unit));
            repetitions = std::max<int>(repetitions, static_cast<int>(run.repetitions));
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }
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

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string oneMinute;
    in >> oneMinute;
    return oneMinute.empty() ? "?" : oneMinute;
}

// The processors this process may run on, as the kernel lists them (e.g. "2" or "0-14").
std::string allowedProcessors()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Cpus_allowed_list:", 0) == 0) {
            const auto from = line.find_first_not_of(" \t", line.find(':') + 1);
            return from == std::string::npos ? "?" : line.substr(from);
        }
    }
    return "?";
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
    {"screen 4 bubble step", "BM_BubblesStep", "BM_CairoBubbleStep", "cairo", true, 150},
    {"screen 7 mosaic call, no sleep", "BM_MosaicCallWithoutItsSleep", "BM_CairoMosaic", "cairo",
     true, 18},
    {"screen 6 ten-ball step", "BM_DrawTenBallsStep", "BM_CairoTenBalls", "cairo", true, 16},
    {"screen 5 sprite step, no sleep", "BM_DrawSpritesStep", "BM_Memcpy800x600", "memcpy", false,
     1.15},
    {"screen 1 idle pass", "BM_OrbitsTableIdlePass", "BM_IdlePassNothingToDraw", "empty pass",
     false, 3},
    {"screen 0 idle pass", "BM_OrbitsRadianIdlePass", "BM_OrbitsRadian36SinCos", "36 sin/cos",
     false, 0.20},
    {"BitBlt of the whole screen", "BM_BitBltWholeScreen", "BM_Memcpy800x600", "memcpy", false,
     1.05},
};

// A ratio as the table prints it, to two places; the goal is judged on that, so that no row
// reads "1.05x MISSED" against "<= 1.05x".
double ratio(const Goal& g, double ours, double anchor)
{
    const double r = g.faster ? anchor / ours : ours / anchor;
    return std::round(r * 100) / 100;
}

void printHead(const std::map<std::string, Figure>& f, int repetitions,
               const std::string& loadAtStart)
{
    std::printf("\nload average %s at the start, %s at the end", loadAtStart.c_str(),
                loadAverage().c_str());
    if (auto it = f.find("BM_Memcpy800x600"); it != f.end())
        std::printf("; memcpy of 800x600 pixels fastest %s, median %s",
                    ns(it->second.fastest()).c_str(), ns(it->second.median()).c_str());
    std::printf(
        "\non processors %s; %d run%s of each figure, each goal judged on the fastest, "
        "the median beside it\n",
        allowedProcessors().c_str(), repetitions, repetitions == 1 ? "" : "s");
    std::printf("\n%-32s %12s %-24s %9s %9s  %s\n", "figure", "ours", "anchor (same run)",
                "fastest", "median", "goal");
}

void printTable(const std::map<std::string, Figure>& f, int repetitions,
                const std::string& loadAtStart)
{
    auto get = [&](const std::string& name) -> std::optional<Figure> {
        auto it = f.find(name);
        if (it == f.end() || it->second.ns.empty()) return std::nullopt;
        return it->second;
    };
    printHead(f, repetitions, loadAtStart);
    for (const Goal& g : kGoals) {
        const auto o = get(g.ours);
        const auto a = get(g.anchor);
        if (!o || !a || o->fastest() <= 0 || a->fastest() <= 0) {
            std::printf("%-32s %12s\n", g.figure, "(not run)");
            continue;
        }
        const double fastest = ratio(g, o->fastest(), a->fastest());
        const double median = ratio(g, o->median(), a->median());
        const bool met = g.faster ? fastest >= g.goal : fastest <= g.goal;
        char goal[32];
        std::snprintf(goal, sizeof goal, "%s %.2fx", g.faster ? ">=" : "<=", g.goal);
        char r[2][32];
        std::snprintf(r[0], sizeof r[0], "%.2fx", fastest);
        std::snprintf(r[1], sizeof r[1], "%.2fx", median);
        const std::string anchor = std::string(g.anchorName) + " " + ns(a->fastest());
        std::printf("%-32s %12s %-24s %9s %9s  %-10s %s\n", g.figure, ns(o->fastest()).c_str(),
                    anchor.c_str(), r[0], r[1], goal, met ? "met" : "MISSED");
    }

    std::printf("\nwhole idle passes, fastest:");
    if (auto o = get("BM_IdlePassNothingToDraw"))
        std::printf("  nothing to draw %s", ns(o->fastest()).c_str());
    if (auto o = get("BM_OrbitsRadianIdlePass")) std::printf("  0: %s", ns(o->fastest()).c_str());
    if (auto o = get("BM_OrbitsTableIdlePass")) std::printf("  1: %s", ns(o->fastest()).c_str());
    for (int s = 2; s <= 7; ++s) {
        if (auto o = get("BM_WholePass/screen:" + std::to_string(s)))
            std::printf("  %d: %s", s, ns(o->fastest()).c_str());
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string loadAtStart = loadAverage();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter.figures, reporter.repetitions, loadAtStart);
    benchmark::Shutdown();
    return 0;
}
