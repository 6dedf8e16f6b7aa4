// Runs a program as a user would and reads back the pictures it writes; shared by the tests of
// velloran-frames.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

namespace frames_test {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status, -1 when killed
    int signal = 0;   // the signal that killed it
    std::string out;  // standard output, when captured
    std::string err;
};

struct RunHow {
    bool captureOut = false;     // otherwise standard output is /dev/null
    bool errOnTerminal = false;  // stderr is a pseudo-terminal
    // Runs beside the program (for example to signal it) while its output is read.
    std::function<void(pid_t)> meanwhile;
    // The child's limit of address space (ulimit -v), when not 0.
    rlim_t addressSpace = 0;
    // The child's limit of file size (ulimit -f), when not 0.
    rlim_t fileSize = 0;
    // Sends `stopSignal` once stderr shows this text.
    std::string stopWhenErrHas;
    int stopSignal = SIGTERM;
    bool closeOut = false;  // standard output closed (>&-)
    // Runs in the child just before the program starts (to choose its processors, or to give it
    // a mount namespace of its own).
    std::function<void()> inChild;
};

inline Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                          const RunHow& how = {})
{
    int errFds[2] = {-1, -1};
    int outFds[2] = {-1, -1};
    if (how.errOnTerminal ? ::openpty(&errFds[0], &errFds[1], nullptr, nullptr, nullptr) != 0
                          : ::pipe(errFds) != 0)
        return {};
    if (how.captureOut && ::pipe(outFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (how.addressSpace != 0) {
            const rlimit limit{how.addressSpace, how.addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (how.fileSize != 0) {
            const rlimit limit{how.fileSize, how.fileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A run ended by SIGQUIT, SIGXCPU or SIGXFSZ leaves no core file beside the test.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // As from a terminal, whatever the test runner was started with (a shell's background
        // job ignores SIGINT and SIGQUIT).
        for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
        ::dup2(errFds[1], 2);
        if (how.closeOut) {
            ::close(1);
        } else if (how.captureOut) {
            ::dup2(outFds[1], 1);
        } else {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 1);
        }
        for (const int fd : {errFds[0], errFds[1], outFds[0], outFds[1]})
            if (fd > 2) ::close(fd);
        if (how.inChild) how.inChild();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errFds[1]);
    if (how.captureOut) ::close(outFds[1]);
    std::thread beside;
    if (how.meanwhile) beside = std::thread(how.meanwhile, pid);
    Outcome o;
    std::vector<pollfd> fds{{errFds[0], POLLIN, 0}};
    if (how.captureOut) fds.push_back({outFds[0], POLLIN, 0});
    char buf[65536];
    bool stopped = false;
    while (!fds.empty()) {
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        for (std::size_t i = 0; i < fds.size();) {
            if (fds[i].revents == 0) {
                ++i;
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {  // a terminal says EIO once its other side is closed
                ::close(fds[i].fd);
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            (fds[i].fd == errFds[0] ? o.err : o.out).append(buf, static_cast<std::size_t>(n));
            if (!stopped && !how.stopWhenErrHas.empty() &&
                o.err.find(how.stopWhenErrHas) != std::string::npos) {
                ::kill(pid, how.stopSignal);
                stopped = true;
            }
            ++i;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (beside.joinable()) beside.join();
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return o;
}

inline Outcome frames(const std::vector<std::string>& args, const RunHow& how = {})
{
    return runProgram(VELLORAN_FRAMES, args, how);
}

struct Png {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1;
    std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top down

    [[nodiscard]] std::uint32_t at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(x)) *
                              3;
        return std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
    }
};

inline std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::optional<Png> decodePng(const std::string& bytes)
{
    // The header as written: signature, then IHDR with width, height, depth and colour type.
    if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    Png png;
    png.bitDepth = static_cast<unsigned char>(bytes[24]);
    png.colourType = static_cast<unsigned char>(bytes[25]);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr)) return std::nullopt;
    return png;
}

inline std::optional<Png> readPng(const fs::path& path) { return decodePng(slurp(path)); }

// A fresh folder for one test, removed afterwards.
inline fs::path makeTempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "frames-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// A test in a fresh folder of its own, `dir`, removed afterwards.
template <class Base = ::testing::Test>
class InFreshDir : public Base {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The names in `dir`, sorted.
inline std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace frames_test
