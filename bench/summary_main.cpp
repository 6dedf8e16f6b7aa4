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

void printTable(const std::map<std::string, Figure>& f)
{
    auto get = [&](const char* name) -> std::optional<Figure> {
        auto it = f.find(name);
        if (it == f.end()) return std::nullopt;
        return it->second;
    };
    std::printf("\n%-44s %12s %-30s %12s  %s\n", "step", "ours", "reference", "ratio", "target");
    auto row = [](const char* step, const std::string& ours, const std::string& ref,
                  const std::string& ratio, const std::string& target, std::optional<bool> met) {
        std::printf("%-44s %12s %-30s %12s  %s%s\n", step, ours.c_str(), ref.c_str(), ratio.c_str(),
                    target.c_str(), !met ? "" : *met ? "  met" : "  MISSED");
    };
    auto x = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2fx", v);
        return std::string(buf);
    };
    const char* missing = "(not run)";

    // Faster than cairo by at least `times`, and optionally within `limit` ns.
    auto vsCairo = [&](const char* step, const char* ours, const char* cairo, double times,
                       double limit) {
        auto o = get(ours);
        auto c = get(cairo);
        if (!o || !c) return row(step, missing, "", "", "", std::nullopt);
        // A step whose screen has not been written yet returns at once.
        if (o->ns < 100) return row(step, "(draws nothing)", "cairo " + ns(c->ns), "", "", std::nullopt);
        const double speedup = c->ns / o->ns;
        std::string target = ">= " + x(times) + " faster";
        bool met = speedup >= times;
        if (limit > 0) {
            target += ", <= " + ns(limit);
            met = met && o->ns <= limit;
        }
        row(step, ns(o->ns), "cairo " + ns(c->ns), x(speedup) + " faster", target, met);
    };
    vsCairo("screen 4 DrawBubbles step", "BM_BubblesStep", "BM_CairoBubbleStep", 30, 1e6);
    vsCairo("screen 6 DrawTenBalls step", "BM_DrawTenBallsStep", "BM_CairoTenBalls", 4, 0);
    vsCairo("screen 7 DrawMosaic call, no sleep", "BM_MosaicCallWithoutItsSleep", "BM_CairoMosaic", 6, 0);

    if (auto o = get("BM_DrawSpritesStep"), m = get("BM_Memcpy800x600"); o && m)
        row("screen 5 DrawSprites step, no sleep", ns(o->ns), "memcpy " + ns(m->ns), x(o->ns / m->ns),
            "<= 2.50x memcpy", o->ns <= 2.5 * m->ns);
    else
        row("screen 5 DrawSprites step, no sleep", missing, "", "", "", std::nullopt);

    if (auto o = get("BM_HueSweepCallThatDraws"); o && o->counters["draws"] > 0.5) {
        const double fill = o->counters["fill_ns"];
        row("screen 3 DrawHueSweep call that draws", ns(o->ns), "32-bit fill " + ns(fill),
            x(o->ns / fill), "<= 1.5x fill + 2 us", o->ns <= 1.5 * fill + 2000);
    } else {
        row("screen 3 DrawHueSweep call that draws", o ? "(draws nothing)" : missing, "", "", "",
            std::nullopt);
    }

    if (auto o = get("BM_OrbitsTableIdlePass"))
        row("screen 1 whole idle pass", ns(o->ns), "", "", "<= 150 ns", o->ns <= 150);
    else
        row("screen 1 whole idle pass", missing, "", "", "", std::nullopt);

    if (auto o = get("BM_OrbitsRadianIdlePass"), s = get("BM_OrbitsRadian36SinCos"); o && s)
        row("screen 0 whole idle pass", ns(o->ns), "36 sin/cos " + ns(s->ns),
            (o->ns >= s->ns ? "+" + ns(o->ns - s->ns) : "-" + ns(s->ns - o->ns)),
            "<= sin/cos + 150 ns", o->ns <= s->ns + 150);
    else
        row("screen 0 whole idle pass", missing, "", "", "", std::nullopt);

    if (auto o = get("BM_BitBltWholeScreen"), m = get("BM_Memcpy800x600"); o && m)
        row("BitBlt SRCCOPY of the whole screen", ns(o->ns), "memcpy " + ns(m->ns), x(o->ns / m->ns),
            "<= 1.30x memcpy", o->ns <= 1.3 * m->ns);
    else
        row("BitBlt SRCCOPY of the whole screen", missing, "", "", "", std::nullopt);

    std::printf("\nwhole idle passes:");
    if (auto o = get("BM_IdlePassNothingToDraw")) std::printf("  nothing to draw %s", ns(o->ns).c_str());
    if (auto o = get("BM_OrbitsRadianIdlePass")) std::printf("  0: %s", ns(o->ns).c_str());
    if (auto o = get("BM_OrbitsTableIdlePass")) std::printf("  1: %s", ns(o->ns).c_str());
    for (int s = 2; s <= 7; ++s) {
        const std::string name = "BM_WholePass/screen:" + std::to_string(s);
        if (auto o = get(name.c_str())) std::printf("  %d: %s", s, ns(o->ns).c_str());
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
