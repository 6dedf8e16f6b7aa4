#include "gfx/sdl/x_probe.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gfx/sdl/x_heads.h"
#include "gfx/sdl/x_reply.h"
#include "gfx/system/stderr_redirect.h"

namespace gfx::sdl {
namespace {

// Descriptor 2 on a memory file for the life of the object, to read what xcb prints there: the
// server's reason for refusing a connection goes nowhere else.
class CapturedStderr {
public:
    // The first line written so far, without its end.
    std::string firstLine() const
    {
        if (!redirect_.active()) return {};
        char buffer[512];
        // pread leaves the file offset alone, so reading does not disturb where the next write to
        // descriptor 2 lands. A line longer than the buffer is cut at 512 bytes.
        const ssize_t n = ::pread(file_.fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        std::string_view text(buffer, static_cast<std::size_t>(n));
        text = text.substr(0, text.find('\n'));
        // The text is put into a longer message, so a reason ending in ". " loses both characters.
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
            text.remove_suffix(1);
        return std::string(text);
    }

private:
    struct MemoryFile {
        int fd = ::memfd_create("velloran-x-reason", MFD_CLOEXEC);
        MemoryFile() = default;
        MemoryFile(const MemoryFile&) = delete;
        MemoryFile& operator=(const MemoryFile&) = delete;
        ~MemoryFile()
        {
            if (fd >= 0) ::close(fd);
        }
    };
    MemoryFile file_;                    // made first, gone last
    StderrRedirect redirect_{file_.fd};  // does nothing when there is no file
};

struct XcbDisconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Why a connection to a server on this machine failed, from what is on the disk.
std::string whyLocalFailed(int number, int error)
{
    // Checked before the socket, because running out of descriptors says nothing about whether a
    // server is there.
    if (error == EMFILE || error == ENFILE) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return std::string(std::strerror(error)) + " (the limit is " +
               std::to_string(limit.rlim_cur) + ")";
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0) return "no X server is running there";
    // A socket file can outlive the server that made it, so its being there does not prove that
    // one is running.
    if (error == ECONNREFUSED)
        return "its socket " + socket + " is there, but no server listens on it";
    return std::strerror(error);
}

std::string whyFailed(const std::string& host, int number, int error, const std::string& reason)
{
    // The server's own words come first, as errno need not say anything about a refusal. Only a
    // display without a host, or with the host "unix", is looked up on this machine's disk; for
    // display :1 that is /tmp/.X11-unix/X1.
    if (!reason.empty()) return "the server refused the connection: " + reason;
    if (host.empty() || host == "unix") return whyLocalFailed(number, error);
    return error != 0 ? std::string(std::strerror(error)) : std::string("the connection failed");
}

const xcb_screen_t* screenAt(const xcb_setup_t* setup, int number)
{
    // Screens vary in length within the setup data, so they can only be reached by stepping
    // through them. The pointer returned points into that data and is valid only as long as the
    // connection; a number out of range gives nullptr.
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i)
        if (i == number) return it.data;
    return nullptr;
}

struct DisplayName {
    std::string host;
    int number = 0;  // the server's
    int screen = 0;  // the X screen it names
};

std::optional<DisplayName> parseDisplayName(const std::string& display, std::string& whyNot)
{
    char* host = nullptr;
    DisplayName out;
    // xcb_parse_display returns 0 on failure. On success the host is a malloc'ed string, copied
    // and freed below.
    if (xcb_parse_display(display.c_str(), &host, &out.number, &out.screen) == 0) {
        whyNot = "cannot open the display: DISPLAY=\"" + display +
                 "\" is not an X display name (such as :0 or host:0.1)";
        return std::nullopt;
    }
    out.host = host ? host : "";
    std::free(host);
    return out;
}

// A connection to the server, or none with the reason in whyNot.
Connection connect(const std::string& display, const DisplayName& name, int& screen,
                   std::string& whyNot)
{
    Connection c;
    int error = 0;
    std::string reason;
    {
        // The memory file stays open during the connect: the probe then needs as many
        // descriptors as SDL's own connection will, so a limit that is too low shows here.
        const CapturedStderr captured;
        errno = 0;
        c.reset(xcb_connect(display.c_str(), &screen));
        error = errno;
        reason = captured.firstLine();
    }
    switch (xcb_connection_has_error(c.get())) {
    case 0: return c;
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: throw std::bad_alloc();
    case XCB_CONN_CLOSED_PARSE_ERR: whyNot = "it is not an X display name"; break;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        whyNot = "the server has no screen " + std::to_string(screen);
        break;
    default: whyNot = whyFailed(name.host, name.number, error, reason); break;
    }
    return nullptr;
}

// The desktop's X resources (the RESOURCE_MANAGER property of the first screen's root), where
// the desktop keeps Xft.dpi.
std::string resources(xcb_connection_t* c, const xcb_screen_t& first)
{
    auto reply = own(xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, first.root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16),
        nullptr));
    if (!reply || reply->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

bool x11Wanted()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The name is looked for anywhere in the value, so a list such as "wayland,x11" counts as
    // well.
    return !driver || !*driver || std::string_view(driver).find("x11") != std::string_view::npos;
}

std::optional<XScreen> probeX(std::string& whyNot)
{
    XScreen out;
    const char* env = std::getenv("DISPLAY");
    out.display = env ? env : "";
    const std::optional<DisplayName> name = parseDisplayName(out.display, whyNot);
    if (!name) return std::nullopt;
    const std::string cannot = "cannot open the display " + out.display + ": ";
    int screenNumber = name->screen;
    Connection c = connect(out.display, *name, screenNumber, whyNot);
    if (!c) {
        whyNot = cannot + whyNot;
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(c.get());
    const xcb_screen_t* screen = screenAt(setup, screenNumber);
    if (!screen) {
        whyNot = cannot + "the server has no screen " + std::to_string(screenNumber);
        return std::nullopt;
    }
    out.number = screenNumber;
    out.depth = screen->root_depth;
    if (out.depth < 15) {
        whyNot = cannot + std::to_string(out.depth) +
                 "-bit colour is not supported (the show needs 15 bits or more)";
        return std::nullopt;
    }
    XHeads heads = readHeads(c.get(), *screen);
    out.heads = std::move(heads.heads);
    out.primary = heads.primary;
    out.xftDpi = xftDpiIn(resources(c.get(), *screenAt(setup, 0)));
    out.connection = std::shared_ptr<void>(
        c.release(), [](void* p) { xcb_disconnect(static_cast<xcb_connection_t*>(p)); });
    return out;
}

int xftDpiIn(std::string_view resources)
{
    constexpr std::string_view kName = "Xft.dpi:";
    while (!resources.empty()) {
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        if (!line.starts_with(kName)) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // Xft.dpi may be a fraction (96.5): its whole part is what counts here.
        int dpi = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), dpi);
        return error == std::errc{} && dpi > 0 ? dpi : 0;
    }
    return 0;
}

}  // namespace gfx::sdl
