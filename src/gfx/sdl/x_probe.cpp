#include "gfx/sdl/x_probe.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinerama.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gfx/system/messages.h"
#include "gfx/system/stderr_redirect.h"

namespace gfx::sdl {
namespace {

// The start-up watch's message, made beforehand, as the signal handler that says it may not
// allocate.
char g_timeoutLine[512];
std::size_t g_timeoutLength = 0;

extern "C" void startupTimedOut(int)
{
    sayInOneLine({std::string_view(g_timeoutLine, g_timeoutLength)});
    ::_exit(1);
}

struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};
struct sigaction g_oldAlarm {};

// Until SDL's handlers are back, a signal that asks the program to end ends it at once, as it
// would before SDL started: SDL's own handler only posts a quit event, which nobody reads while
// a call into the X libraries waits for the server.
void defaultUnlessIgnored(int sig, struct sigaction& old)
{
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
}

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
                    const Rect r = headRect(it.data->x, it.data->y, it.data->width, it.data->height);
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
    const std::string cannot = "cannot open the display " + out.display + ": ";

    char* rawHost = nullptr;
    int number = 0;
    int screenNumber = 0;
    if (xcb_parse_display(out.display.c_str(), &rawHost, &number, &screenNumber) == 0) {
        whyNot = "cannot open the display: DISPLAY=\"" + out.display +
                 "\" is not an X display name (such as :0 or host:0.1)";
        return std::nullopt;
    }
    const std::string host = rawHost ? rawHost : "";
    std::free(rawHost);

    Connection c;
    int error = 0;
    std::string reason;
    {
        // The memory file stays open during the connect: the probe then needs as many
        // descriptors as SDL's own connection will, so a limit that is too low shows here.
        const CapturedStderr captured;
        errno = 0;
        c.reset(xcb_connect(out.display.c_str(), &screenNumber));
        error = errno;
        reason = captured.firstLine();
    }
    switch (xcb_connection_has_error(c.get())) {
    case 0:
        break;
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        throw std::bad_alloc();
    case XCB_CONN_CLOSED_PARSE_ERR:
        whyNot = cannot + "it is not an X display name";
        return std::nullopt;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        whyNot = cannot + "the server has no screen " + std::to_string(screenNumber);
        return std::nullopt;
    default:
        whyNot = cannot + whyFailed(host, number, error, reason);
        return std::nullopt;
    }

    const xcb_screen_t* screen = screenAt(xcb_get_setup(c.get()), screenNumber);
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
    out.connection = std::shared_ptr<void>(c.release(), [](void* p) {
        xcb_disconnect(static_cast<xcb_connection_t*>(p));
    });
    return out;
}

StartupWatch::StartupWatch(const std::string& display)
{
    const int n = std::snprintf(g_timeoutLine, sizeof g_timeoutLine,
                                "the display %s does not answer (waited %u s)",
                                display.c_str(), kAnswerSeconds);
    g_timeoutLength = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof g_timeoutLine - 1);
    defaultUnlessIgnored(SIGINT, g_oldInt);
    defaultUnlessIgnored(SIGTERM, g_oldTerm);
    struct sigaction timedOut {};
    timedOut.sa_handler = startupTimedOut;
    sigemptyset(&timedOut.sa_mask);
    ::sigaction(SIGALRM, &timedOut, &g_oldAlarm);
    ::alarm(kAnswerSeconds);
}

StartupWatch::~StartupWatch()
{
    ::alarm(0);
    ::sigaction(SIGALRM, &g_oldAlarm, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGINT, &g_oldInt, nullptr);
}

}  // namespace gfx::sdl
