// The paced show on the real screen, as `velloran --fit --paced` runs it: for each screen, over
// a few seconds of wall time (VELLORAN_PACE_SECONDS, 5 unless given), its idle passes a second,
// the presents asked for and those that sent pixels, and the processor time of the whole process
// and of the display's server (whose process id VELLORAN_XSERVER_PID names, when given: the X
// server, or the Wayland compositor with VELLORAN_PACE_DISPLAY=wayland), and the process's
// resident memory. One benchmark iteration is one such run; the greeting is answered at once.
// Run by tools/pace_bench.sh on an 800x600 and a 1920x1080 Xvfb and sway, or by hand:
//   Xvfb :91 -screen 0 1920x1080x24 -nolisten tcp &  DISPLAY=:91 build/bench/velloran_pace_bench
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/screenapp.h"
#include "gfx/sdl/sdl_display.h"
#include "gfx/wayland/wayland_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double processorSeconds()
{
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// Processor seconds in a /proc/PID/stat (user and system clock ticks); 0 when it cannot be read.
double tickSecondsOf(const std::filesystem::path& statPath)
{
    std::ifstream in(statPath);
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::strtod(field.c_str(), nullptr);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Processor seconds of another process (the X server), summed over its threads from
// /proc/PID/task/*/schedstat (nanoseconds; clock ticks of 10 ms made a few seconds' figure move
// in steps of a third of a point), else from /proc/PID/stat; 0 when neither can be read.
double processorSecondsOf(const char* pid)
{
    if (!pid || !*pid) return 0;
    const std::filesystem::path proc = std::filesystem::path("/proc") / pid;
    std::error_code error;
    double ns = 0;
    bool read = false;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
        std::ifstream in(task.path() / "schedstat");
        double taskNs = 0;
        if (in >> taskNs) {
            ns += taskNs;
            read = true;
        }
    }
    if (read) return ns * 1e-9;
    return tickSecondsOf(proc / "stat");
}

struct Reading {
    Clock::time_point when;
    std::uint64_t passes = 0;
    gfx::PresentStats presents;
    double cpu = 0;
    double serverCpu = 0;
};

// The SDL display with the greeting answered, `screen` keys pressed after it; readings taken
// `settle` after the greeting and `span` later, then ESC.
class PacedRun final : public gfx::Display {
public:
    PacedRun(gfx::Display& real, const gfx::PresentStats& stats, int screen,
             std::chrono::milliseconds span)
        : real_(real), stats_(stats), screen_(screen), span_(span)
    {
    }

    Reading from;
    Reading to;
    static constexpr std::chrono::milliseconds kSettle{700};

    [[nodiscard]] gfx::Size screenSize() const override { return real_.screenSize(); }
    gfx::Surface& screen() override { return real_.screen(); }
    void present() override { real_.present(); }
    gfx::ChangedRows* screenChanges() override { return real_.screenChanges(); }
    [[nodiscard]] int refreshRate() const override { return real_.refreshRate(); }
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return real_.msUntilFrame(); }
    void idle() override
    {
        real_.idle();
        ++passes_;
        check();
    }
    // The readings are taken on idle passes only (a reading costs a clock read, which the show's
    // own processor time would count on every poll too); their moments are read exactly.
    bool pollInput(gfx::InputEvent& out) override
    {
        if (!injected_.empty()) {
            out = injected_.front();
            injected_.pop_front();
            return true;
        }
        gfx::InputEvent ignored;
        while (real_.pollInput(ignored)) {}  // the run is unattended
        return false;
    }
    void waitInput(std::uint32_t maxMs) override { real_.waitInput(maxMs); }
    gfx::BoxAnswer messageBox(const gfx::BoxRequest&) override
    {
        gfx::InputEvent key;
        key.vk = ' ';
        for (int i = 0; i < screen_; ++i) injected_.push_back(key);
        greeted_ = Clock::now();
        answered_ = true;
        return gfx::BoxAnswer::Ok;
    }
    void showCursor(bool shown) override { real_.showCursor(shown); }
    void windowShown(const gfx::WindowInfo& info) override { real_.windowShown(info); }
    void windowDestroyed() override { real_.windowDestroyed(); }
    gfx::Clock& clock() override { return real_.clock(); }

private:
    [[nodiscard]] Reading read() const
    {
        return {Clock::now(), passes_, stats_, processorSeconds(),
                processorSecondsOf(std::getenv("VELLORAN_XSERVER_PID"))};
    }
    void check()
    {
        if (!answered_ || done_) return;
        const auto now = Clock::now();
        if (!started_ && now - greeted_ >= kSettle) {
            from = read();
            started_ = true;
        } else if (started_ && now - from.when >= span_) {
            to = read();
            done_ = true;
            gfx::InputEvent esc;
            esc.vk = VK_ESCAPE;
            injected_.push_back(esc);
        }
    }

    gfx::Display& real_;
    const gfx::PresentStats& stats_;
    int screen_;
    std::chrono::milliseconds span_;
    std::deque<gfx::InputEvent> injected_;
    std::uint64_t passes_ = 0;
    Clock::time_point greeted_;
    bool answered_ = false;
    bool started_ = false;
    bool done_ = false;
};

gfx::PresentStats g_stats;

// The measured span of each screen: VELLORAN_PACE_SECONDS, 5 s unless it gives a positive time.
std::chrono::milliseconds measuredSpan()
{
    const char* given = std::getenv("VELLORAN_PACE_SECONDS");
    const double seconds = given ? std::strtod(given, nullptr) : 0;
    if (!(seconds > 0 && seconds < 3600)) return std::chrono::milliseconds(5000);
    return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// The fitted display: the Wayland one where VELLORAN_PACE_DISPLAY is "wayland" (the compositor
// WAYLAND_DISPLAY names), else SDL's on DISPLAY.
gfx::Display* fittedDisplay(std::string& whyNot)
{
    static std::unique_ptr<gfx::Display> real;
    if (!real) {
        gfx::SdlDisplayOptions options;
        options.placement = gfx::SdlDisplayOptions::Placement::Fit;
        options.stats = &g_stats;
        const char* which = std::getenv("VELLORAN_PACE_DISPLAY");
        real = which && std::string_view(which) == "wayland"
                   ? gfx::openWaylandDisplay(whyNot, options)
                   : gfx::openSdlDisplay(whyNot, options);
    }
    return real.get();
}

// The process's resident memory now, in kB; 0 when it cannot be read.
double residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
    return 0;
}

void BM_PacedScreen(benchmark::State& state)
{
    std::string whyNot;
    gfx::Display* real = fittedDisplay(whyNot);
    if (!real) {
        state.SkipWithError(("cannot open the display: " + whyNot).c_str());
        return;
    }
    for (auto _ : state) {
        PacedRun run(*real, g_stats, static_cast<int>(state.range(0)), measuredSpan());
        gfx::setProgramArguments({"--paced"});
        gfx::installDisplay(&run);
        AfxWinMain();
        gfx::installDisplay(nullptr);
        const double seconds = std::chrono::duration<double>(run.to.when - run.from.when).count();
        state.SetIterationTime(seconds);
        if (seconds <= 0) {
            state.SkipWithError("the run ended before it was measured");
            return;
        }
        state.counters["passes_per_s"] =
            static_cast<double>(run.to.passes - run.from.passes) / seconds;
        state.counters["presents_per_s"] =
            static_cast<double>(run.to.presents.presents - run.from.presents.presents) / seconds;
        state.counters["sent_per_s"] =
            static_cast<double>(run.to.presents.sent - run.from.presents.sent) / seconds;
        state.counters["cpu_percent"] = 100 * (run.to.cpu - run.from.cpu) / seconds;
        state.counters["xserver_cpu_percent"] =
            100 * (run.to.serverCpu - run.from.serverCpu) / seconds;
        state.counters["rss_kb"] = residentKb();
    }
}
BENCHMARK(BM_PacedScreen)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// One present of a wholly changed picture on the fitted display: compare, copy, scale to the
// head (1440x1080 on a 1920x1080 one) and send. A frame apart, as the display presents.
void BM_ScaledPresent(benchmark::State& state)
{
    std::string whyNot;
    gfx::Display* real = fittedDisplay(whyNot);
    if (!real) {
        state.SkipWithError(("cannot open the display: " + whyNot).c_str());
        return;
    }
    gfx::WindowInfo info;
    info.title = "Velloran";
    real->windowShown(info);
    gfx::Pixel colour = 0x000000C8;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0x00FF00FF;
        real->screen().fill(colour);
        if (gfx::ChangedRows* changes = real->screenChanges()) changes->markAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / real->refreshRate() + 1));
        state.ResumeTiming();
        real->present();
    }
    real->windowDestroyed();
}
BENCHMARK(BM_ScaledPresent)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
