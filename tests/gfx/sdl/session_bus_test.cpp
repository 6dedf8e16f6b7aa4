// Which session bus the show uses: the one the environment names, else the user's socket in
// XDG_RUNTIME_DIR, else none (and then none is started for it).
#include "gfx/sdl/session_bus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A runtime folder of its own, with `bus` as a listening socket, a plain file or nothing.
class RuntimeDir {
public:
    // File is there to show that something named `bus` is not enough: it has to be a socket.
    enum class Bus { None, Socket, File };
    explicit RuntimeDir(Bus bus)
    {
        // mkdtemp writes the folder's real name over the X's, so this must be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/velloran-bus-test-XXXXXX";
        path_ = ::mkdtemp(name);
        const std::string busPath = path_ + "/bus";
        if (bus == Bus::File) std::ofstream(busPath) << "not a socket";
        if (bus == Bus::Socket) {
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // copy adds no terminating zero. Stopping one byte short leaves the last zero of the
            // cleared address in place, so the path is terminated at any length.
            busPath.copy(address.sun_path, sizeof address.sun_path - 1);
            // Binding is what creates the socket's file in the folder.
            EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address),
                      0);
        }
    }
    // Closing a bound socket leaves its file behind, so the folder is removed with all that is in
    // it.
    ~RuntimeDir()
    {
        if (socket_ >= 0) ::close(socket_);
        fs::remove_all(path_);
    }
    // A copy would close the same descriptor and remove the same folder a second time.
    RuntimeDir(const RuntimeDir&) = delete;
    RuntimeDir& operator=(const RuntimeDir&) = delete;
    [[nodiscard]] const char* path() const { return path_.c_str(); }

private:
    std::string path_;
    // Stays -1 unless a socket was made, which tells the destructor to close nothing.
    int socket_ = -1;
};

// `there` is the expected answer. With `runtimeDirSet` false the folder is still made but a null
// pointer is passed in its place, as for an unset variable.
struct BusCase {
    const char* name;
    const char* address;
    RuntimeDir::Bus bus;
    bool runtimeDirSet;
    bool there;
};

class SessionBusThere : public testing::TestWithParam<BusCase> {};

TEST_P(SessionBusThere, FromTheEnvironmentOrTheRuntimeFolder)
{
    const BusCase& c = GetParam();
    const RuntimeDir dir(c.bus);
    EXPECT_EQ(gfx::sdl::sessionBusThere(c.address, c.runtimeDirSet ? dir.path() : nullptr),
              c.there);
}

// A named address counts without a look at whether its path exists: /nowhere is accepted. The last
// argument names each case in the test's output, so the names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusThere,
    testing::Values(BusCase{"AddressNamed", "unix:path=/nowhere", RuntimeDir::Bus::None, false,
                            true},
                    BusCase{"AddressNamedOverSocket", "unix:path=/nowhere", RuntimeDir::Bus::Socket,
                            true, true},
                    BusCase{"UserSocket", nullptr, RuntimeDir::Bus::Socket, true, true},
                    BusCase{"EmptyAddressThenSocket", "", RuntimeDir::Bus::Socket, true, true},
                    BusCase{"Nothing", nullptr, RuntimeDir::Bus::None, false, false},
                    BusCase{"EmptyAddressNoFolder", "", RuntimeDir::Bus::None, false, false},
                    BusCase{"FolderWithoutBus", nullptr, RuntimeDir::Bus::None, true, false},
                    BusCase{"BusNotASocket", nullptr, RuntimeDir::Bus::File, true, false}),
    [](const testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

// The environment belongs to the whole process and is not put back afterwards, so each of these
// tests sets both variables itself before the call.
TEST(StartNoSessionBus, WithoutOneTheAddressConnectsToNothing)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const RuntimeDir dir(RuntimeDir::Bus::None);
    ::setenv("XDG_RUNTIME_DIR", dir.path(), 1);
    gfx::sdl::startNoSessionBus();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(address, nullptr);
    // D-Bus may start a bus of its own when no address is set; an address that leads nowhere
    // prevents that.
    EXPECT_STREQ(address, "disabled:");
}

TEST(StartNoSessionBus, ABusThereIsKept)
{
    const RuntimeDir dir(RuntimeDir::Bus::Socket);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", dir.path(), 1);
    gfx::sdl::startNoSessionBus();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);  // D-Bus finds the socket itself

    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    // The socket is still in the folder, but an address already named must be left exactly as it
    // was.
    gfx::sdl::startNoSessionBus();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
}

}  // namespace
