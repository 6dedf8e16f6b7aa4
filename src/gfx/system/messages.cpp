/*
 * Holds the program's name and the message descriptor in atomics and builds each message from them
 * in a stack buffer, without allocating.
 */
#include "gfx/system/messages.h"

#include <atomic>
#include <cstring>

#include <unistd.h>

#include "gfx/system/write_all.h"

namespace gfx {
namespace {

std::atomic<const char*> g_program{""};
std::atomic<int> g_messageFd{STDERR_FILENO};

}  // namespace

void setProgramName(const char* name) noexcept { g_program = name ? name : ""; }

const char* programName() noexcept { return g_program.load(); }

int messageFd() noexcept { return g_messageFd.load(); }

void setMessageFd(int fd) noexcept { g_messageFd = fd; }

void sayInOneLine(std::initializer_list<std::string_view> parts) noexcept
{
    // In one write where it fits, so that another process's line cannot come in between.
    char line[1024];
    std::size_t used = 0;
    const auto add = [&](std::string_view text) {
        // A part that does not fit whole is not copied at all, and the fits chain then skips the
        // parts after it.
        if (used + text.size() > sizeof line) return false;
        std::memcpy(line + used, text.data(), text.size());
        used += text.size();
        return true;
    };
    bool fits = add(programName()) && add(": ");
    for (const std::string_view part : parts) fits = fits && add(part);
    fits = fits && add("\n");
    const int fd = messageFd();
    if (fits) {
        writeAll(fd, line, used);
        return;
    }
    // The half-filled buffer is dropped and the message starts again from the name, piece by
    // piece, so a long line is no longer one write.
    writeAll(fd, programName());
    writeAll(fd, ": ");
    for (const std::string_view part : parts) writeAll(fd, part);
    writeAll(fd, "\n");
}

}  // namespace gfx
