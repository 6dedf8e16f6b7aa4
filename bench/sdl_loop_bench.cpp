// The whole program on the real screen: idle passes per second of each screen through the
// real message loop, with presents paced by the SDL display, and beside them the same loop on
// the headless display (what the SDL display's own costs are measured against: its clock
// reads, event pumping and presents). One benchmark iteration is one idle pass. The greeting
// is answered at once instead of being shown. Needs an X server:
//   Xvfb :91 -screen 0 800x600x24 -nolisten tcp &  DISPLAY=:91 build/bench/velloran_sdl_loop_bench
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>

#include "app/screenapp.h"
#include "gfx/headless/headless_display.h"
#include "gfx/sdl/sdl_display.h"

namespace {

// A display with the greeting answered, `screen` keys pressed after it, and the
// benchmark's state stepped on every idle pass from the first drawn one; ESC when it is done.
class BenchDisplay final : public gfx::Display {
public:
    BenchDisplay(gfx::Display& real, benchmark::State& state, int screen)
        : real_(real), state_(state), screen_(screen)
    {
    }

    [[nodiscard]] gfx::Size screenSize() const override { return real_.screenSize(); }
    gfx::Surface& screen() override { return real_.screen(); }
    void present() override { real_.present(); }
    gfx::ChangedRows* screenChanges() override { return real_.screenChanges(); }
    [[nodiscard]] int refreshRate() const override { return real_.refreshRate(); }
    [[nodiscard]] std::uint32_t msUntilFrame() const override { return real_.msUntilFrame(); }
    void idle() override
    {
        real_.idle();
        if (!answered_ || done_ || --warmUp_ > 0) return;
        if (!state_.KeepRunning()) {
            done_ = true;
            gfx::InputEvent esc;
            esc.vk = VK_ESCAPE;
            injected_.push_back(esc);
        }
    }
    bool pollInput(gfx::InputEvent& out) override
    {
        if (!injected_.empty()) {
            out = injected_.front();
            injected_.pop_front();
            return true;
        }
        gfx::InputEvent ignored;
        while (real_.pollInput(ignored)) {}  // the bench runs unattended
        return false;
    }
    void waitInput(std::uint32_t maxMs) override { real_.waitInput(maxMs); }
    gfx::BoxAnswer messageBox(const gfx::BoxRequest&) override
    {
        gfx::InputEvent key;
        key.vk = ' ';
        for (int i = 0; i < screen_; ++i) injected_.push_back(key);
        answered_ = true;
        return gfx::BoxAnswer::Ok;
    }
    void showCursor(bool shown) override { real_.showCursor(shown); }
    void windowShown(const gfx::WindowInfo& info) override { real_.windowShown(info); }
    void windowDestroyed() override { real_.windowDestroyed(); }
    gfx::Clock& clock() override { return real_.clock(); }

private:
    gfx::Display& real_;
    benchmark::State& state_;
    int screen_;
    std::deque<gfx::InputEvent> injected_;
    bool answered_ = false;
    bool done_ = false;
    int warmUp_ = 3;  // the passes that deliver the keys and clear
};

void runProgram(benchmark::State& state, gfx::Display& real)
{
    BenchDisplay display(real, state, static_cast<int>(state.range(0)));
    gfx::installDisplay(&display);
    AfxWinMain();
    gfx::installDisplay(nullptr);
    state.counters["passes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ProgramOnSdl(benchmark::State& state)
{
    static std::string whyNot;
    static std::unique_ptr<gfx::Display> real = gfx::openSdlDisplay(whyNot);
    if (!real) {
        state.SkipWithError(("cannot open the display: " + whyNot).c_str());
        return;
    }
    runProgram(state, *real);
}
// Screen 7 sleeps a second per step; screen 5 10 ms per step.
BENCHMARK(BM_ProgramOnSdl)->DenseRange(0, 6)->MinTime(1.0)->UseRealTime();

// The same passes on the headless display: the loop and the program without a real screen.
void BM_ProgramOnHeadless(benchmark::State& state)
{
    gfx::HeadlessDisplay real({800, 600});
    runProgram(state, real);
}
BENCHMARK(BM_ProgramOnHeadless)->DenseRange(0, 1)->MinTime(1.0)->UseRealTime();

}  // namespace
