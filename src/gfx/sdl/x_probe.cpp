#include "gfx/sdl/x_probe.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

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
        const ssize_t n = ::pread(file_.fd, buffer, sizeof buffer, 0);
        if (n <= 0) return {};
        std::string_view text(buffer, static_cast<std::size_t>(n));
        text = text.substr(0, text.find('\n'));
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

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Why a connection to a server on this machine failed, from what is on the disk.
std::string whyLocalFailed(int number, int error)
{
    if (error == EMFILE || error == ENFILE) {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        return std::string(std::strerror(error)) + " (the limit is " +
               std::to_string(limit.rlim_cur) + ")";
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    struct stat st {};
    if (::stat(socket.c_str(), &st) != 0) return "no X server is running there";
    if (error == ECONNREFUSED)
        return "its socket " + socket + " is there, but no server listens on it";
    return std::strerror(error);
}

std::string whyFailed(const std::string& host, int number, int error, const std::string& reason)
{
    if (!reason.empty()) return "the server refused the connection: " + reason;
    if (host.empty() || host == "unix") return whyLocalFailed(number, error);
    return error != 0 ? std::string(std::strerror(error)) : std::string("the connection failed");
}

const xcb_screen_t* screenAt(const xcb_setup_t* setup, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i)
        if (i == number) return it.data;
    return nullptr;
}

bool present(xcb_connection_t* c, xcb_extension_t* extension)
{
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

Rect headRect(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

// The monitors of the screen. Xinerama first: a server that has it lists the heads there
// (where RandR is active the server fills it from RandR's outputs, so the two agree); RandR's
// monitors say which one is primary.
void readHeads(xcb_connection_t* c, const xcb_screen_t& screen, XScreen& out)
{
    if (present(c, &xcb_xinerama_id)) {
        auto active = own(xcb_xinerama_is_active_reply(c, xcb_xinerama_is_active(c), nullptr));
        if (active && active->state != 0) {
            auto reply =
                own(xcb_xinerama_query_screens_reply(c, xcb_xinerama_query_screens(c), nullptr));
            if (reply) {
                for (auto it = xcb_xinerama_query_screens_screen_info_iterator(reply.get());
                     it.rem > 0; xcb_xinerama_screen_info_next(&it))
                    out.heads.push_back(
                        headRect(it.data->x_org, it.data->y_org, it.data->width, it.data->height));
            }
        }
    }
    std::vector<Rect> monitors;
    std::optional<Rect> primary;
    if (present(c, &xcb_randr_id)) {
        auto version =
            own(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
        if (version && (version->major_version > 1 ||
                        (version->major_version == 1 && version->minor_version >= 5))) {
            auto reply = own(xcb_randr_get_monitors_reply(
                c, xcb_randr_get_monitors(c, screen.root, 1), nullptr));
            if (reply) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
                     xcb_randr_monitor_info_next(&it)) {
                    const Rect r =
                        headRect(it.data->x, it.data->y, it.data->width, it.data->height);
                    monitors.push_back(r);
                    if (it.data->primary != 0) primary = r;
                }
            }
        }
    }
    if (out.heads.empty()) out.heads = monitors;
    std::erase_if(out.heads, [](const Rect& r) { return r.empty(); });
    if (out.heads.empty())
        out.heads.push_back(headRect(0, 0, screen.width_in_pixels, screen.height_in_pixels));
    if (primary) {
        const auto found = std::find(out.heads.begin(), out.heads.end(), *primary);
        if (found != out.heads.end())
            out.primary = static_cast<std::size_t>(found - out.heads.begin());
    }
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
    readHeads(c.get(), *screen, out);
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
