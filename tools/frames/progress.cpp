/*
 * Draws one self-overwriting status line on stderr. update() may be called very often: it compares
 * the steady clock with next_ and returns until a redraw is due, then has line() build the text
 * for the terminal's current width. finish() wipes what was drawn, and the destructor calls it
 * too.
 */
#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace frames {

namespace {

constexpr auto kRedraw = std::chrono::milliseconds(200);
// Before this, the rate says little and a line would only flicker.
constexpr auto kFirstDraw = std::chrono::milliseconds(500);

std::string duration(double seconds)
{
    // Rounded to whole seconds first, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05".
    const auto s = static_cast<long long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

int terminalWidth()
{
    winsize ws{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// The line, at most `width` columns.
std::string line(std::uint64_t done, std::uint64_t total, const std::string& unit, double seconds,
                 int width)
{
    // A count past the total would wrap the unsigned `total - done` and overfill the bar.
    done = std::min(done, total);
    const double part = static_cast<double>(done) / static_cast<double>(total);
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char figures[160];
    std::snprintf(figures, sizeof figures, " %3d%% %llu/%llu %s, %.0f/s, %s left",
                  static_cast<int>(part * 100), static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(total), unit.c_str(), rate,
                  rate > 0 ? duration(static_cast<double>(total - done) / rate).c_str() : "?");
    const std::string text = figures;
    // The bar takes what the figures leave, from 10 to 30 columns.
    const int bar = std::clamp(width - 1 - static_cast<int>(text.size()) - 2, 10, 30);
    // At width 80, figures of 60 characters leave 80 - 1 - 60 - 2 = 17 columns, and half done
    // fills 8 of them.
    const int filled = static_cast<int>(part * bar);
    std::string out = "[";
    out.append(static_cast<std::size_t>(filled), '#');
    out.append(static_cast<std::size_t>(bar - filled), '.');
    out += "]" + text;
    // Stays one column short of the width: a line that wrapped could not be overwritten by a
    // carriage return.
    if (static_cast<int>(out.size()) >= width)
        out.resize(static_cast<std::size_t>(std::max(width - 1, 0)));
    return out;
}

}  // namespace

// The total is at least 1 because line() divides by it.
Progress::Progress(std::uint64_t total, std::string unit)
    : shown_(::isatty(STDERR_FILENO) == 1),
      total_(std::max<std::uint64_t>(total, 1)),
      unit_(std::move(unit)),
      start_(Clock::now()),
      next_(start_ + kFirstDraw)
{
}

void Progress::update(std::uint64_t done)
{
    if (!shown_) return;
    const auto now = Clock::now();
    if (now < next_) return;
    next_ = now + kRedraw;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const std::string text = line(done, total_, unit_, seconds, terminalWidth());
    // Erasing to the end of the row removes the tail of a longer line drawn before.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void Progress::finish()
{
    // Nothing is sent to stderr unless a line stands there, so a second call, such as the
    // destructor's, does nothing.
    if (!drawn_) return;
    drawn_ = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

}  // namespace frames
