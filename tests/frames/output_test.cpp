// Where velloran-frames writes: each kind of file that --out can name, the write errors, the
// signals that end a run, and its progress line.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frames_run.h"

namespace fs = std::filesystem;
using namespace frames_test;

namespace {

// Mounting, making device nodes and entering a new mount namespace need privileges, so the tests
// that do these ask here first and skip themselves instead of failing.
bool isRoot() { return ::geteuid() == 0; }

// One row of the table below: the test calls `prepare`, runs the program with the path it
// returned, then hands the same folder and the outcome to `check`.
struct Target {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char* what;
    bool needsRoot;
    // Prepares the folder and returns the --out argument.
    std::function<std::string(const fs::path& dir)> prepare;
    // What the run must have left, given its outcome.
    std::function<void(const fs::path& dir, const Outcome& o)> check;
    bool readsFifo = false;  // a reader takes what is written to dir/fifo
};

void expectPngFile(const fs::path& p)
{
    const auto png = readPng(p);
    // The assertion leaves this helper alone, not the calling test: the reads of `png` below are
    // guarded, while the caller's later checks still run.
    ASSERT_TRUE(png) << p;
    EXPECT_EQ(png->width, 800);
    EXPECT_EQ(png->height, 600);
}

void expectOneLine(const Outcome& o, const std::string& part)
{
    // Line feeds are counted, so a message without its final line feed fails just as one of two
    // lines does.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(part), std::string::npos) << o.err;
}

mode_t modeOf(const fs::path& p)
{
    // Zeroed, so that a failed lstat yields mode 0, which is neither a FIFO nor a device and
    // matches no expected permissions. lstat reports a symlink itself, not what it points to.
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode;
}

const std::vector<Target>& targets()
{
    // Built on the first call, so it is ready whenever the instantiation below asks for it,
    // whatever the order of static initialisation.
    static const std::vector<Target> table = {
        {"NewName", false, [](const fs::path& d) { return (d / "new.png").string(); },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             expectPngFile(d / "new.png");
             // The mask can be read only by setting it, so it is set to 0 and put back at once.
             // With a mask of 022 the new file must have mode 0666 & ~022 = 0644.
             const mode_t mask = ::umask(0);
             ::umask(mask);
             EXPECT_EQ(modeOf(d / "new.png") & 07777, 0666 & ~mask);
             // The exact listing also proves that no temporary file stayed behind in the folder.
             EXPECT_EQ(namesIn(d), std::vector<std::string>{"new.png"});
         }},
        {"PrivateFileKeepsMode0600", false,
         [](const fs::path& d) {
             // The unnamed stream closes at the end of the statement, so the bytes are in the file
             // before the run. They are no PNG, so the check passes only if the run really wrote
             // the file.
             std::ofstream(d / "private.png") << "old";
             fs::permissions(d / "private.png", fs::perms::owner_read | fs::perms::owner_write);
             return (d / "private.png").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             expectPngFile(d / "private.png");
             // A newly created file would follow the umask instead, for example 0644 under 022, so
             // this catches a replacement that drops the old mode.
             EXPECT_EQ(modeOf(d / "private.png") & 07777, 0600u);
             EXPECT_EQ(namesIn(d), std::vector<std::string>{"private.png"});
         }},
        {"HardLinkStaysOneFile", false,
         [](const fs::path& d) {
             std::ofstream(d / "a.png") << "old";
             fs::create_hard_link(d / "a.png", d / "b.png");
             return (d / "b.png").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             // Both names must still lead to one inode. Renaming a new file over b.png would part
             // them, leaving the old bytes in a.png and a link count of 1.
             EXPECT_TRUE(fs::equivalent(d / "a.png", d / "b.png"));
             EXPECT_EQ(fs::hard_link_count(d / "a.png"), 2u);
             // Read through the name that the run was not given.
             expectPngFile(d / "a.png");
             EXPECT_EQ(namesIn(d), (std::vector<std::string>{"a.png", "b.png"}));
         }},
        {"SymlinkWritesItsTarget", false,
         [](const fs::path& d) {
             fs::create_directory(d / "pictures");
             std::ofstream(d / "pictures/real.png") << "old";
             // A relative link is resolved from the folder that holds it, not from the working
             // directory, so the run must find d/pictures/real.png from wherever it was started.
             fs::create_symlink("pictures/real.png", d / "link.png");
             return (d / "link.png").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             EXPECT_TRUE(fs::is_symlink(d / "link.png"));
             EXPECT_EQ(fs::read_symlink(d / "link.png"), "pictures/real.png");
             expectPngFile(d / "pictures/real.png");
             // A temporary file beside the link's target would show here, not in the listing of
             // `d`.
             EXPECT_EQ(namesIn(d / "pictures"), std::vector<std::string>{"real.png"});
         }},
        {"DanglingSymlinkMakesItsTarget", false,
         [](const fs::path& d) {
             // The target does not exist yet. The run has to create it through the link and leave
             // the link standing.
             fs::create_symlink("made.png", d / "link.png");
             return (d / "link.png").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             EXPECT_TRUE(fs::is_symlink(d / "link.png"));
             expectPngFile(d / "made.png");
             EXPECT_EQ(namesIn(d), (std::vector<std::string>{"link.png", "made.png"}));
         }},
        {"NameOf254Characters", false,
         [](const fs::path& d) { return (d / (std::string(250, 'n') + ".png")).string(); },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             // 250 letters and ".png" make 254 characters, one short of the usual limit of 255
             // bytes for a name. A temporary name made by adding a longer suffix to this one would
             // be refused.
             expectPngFile(d / (std::string(250, 'n') + ".png"));
             EXPECT_EQ(namesIn(d).size(), 1u);
         }},
        {"DevFullSaysNoSpace", false, [](const fs::path&) { return std::string("/dev/full"); },
         [](const fs::path&, const Outcome& o) {
             EXPECT_EQ(o.status, 1) << o.err;
             expectOneLine(o, "No space left on device");
             // Root could replace the node in /dev by a regular file, so it is checked that the
             // device is still there.
             EXPECT_TRUE(fs::is_character_file("/dev/full"));
         }},
        // Device nodes of one's own (as root), the null and the full device: written through,
        // never replaced by a PNG.
        {"NullDeviceNodeIsWrittenThrough", true,
         [](const fs::path& d) {
             ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3));
             return (d / "null").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             struct stat st {};
             // Asserted, because the two checks below mean nothing if `st` was not filled.
             ASSERT_EQ(::lstat((d / "null").c_str(), &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode));
             // The type alone would not tell one character device from another. The number must
             // still be the 1, 3 it was made with.
             EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
             EXPECT_EQ(namesIn(d), std::vector<std::string>{"null"});
         }},
        {"FullDeviceNodeSaysNoSpace", true,
         [](const fs::path& d) {
             ::mknod((d / "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7));
             return (d / "full").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 1) << o.err;
             expectOneLine(o, "No space left on device");
             EXPECT_TRUE(S_ISCHR(modeOf(d / "full")));
             EXPECT_EQ(namesIn(d), std::vector<std::string>{"full"});
         }},
        {"FifoIsWrittenThrough", false,
         [](const fs::path& d) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             return (d / "fifo").string();
         },
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.status, 0) << o.err;
             // The bytes are gone from a FIFO once they are read, so the picture is checked in the
             // test body, from what the reader took.
             EXPECT_TRUE(S_ISFIFO(modeOf(d / "fifo")));
             EXPECT_EQ(namesIn(d), std::vector<std::string>{"fifo"});
         },
         true},
    };
    return table;
}

// InFreshDir supplies `dir`, the folder that the table's functions work in.
class OutputTarget : public InFreshDir<::testing::TestWithParam<Target>> {};

TEST_P(OutputTarget, IsWrittenAsItsKindAsks)
{
    const Target& t = GetParam();
    // Comes before `prepare`, whose mknod would fail without the privilege and leave no node to
    // write to.
    if (t.needsRoot && !isRoot()) GTEST_SKIP() << "making device nodes needs root";
    const std::string out = t.prepare(dir);
    std::future<std::string> read;
    // Opening a FIFO for writing waits for a reader, so the reader must be running before the
    // program starts. With a deferred launch it would start only at get(), after the run it is
    // needed by.
    if (t.readsFifo) read = std::async(std::launch::async, [p = dir / "fifo"] { return slurp(p); });
    const Outcome o = frames({"--out", out});
    t.check(dir, o);
    if (t.readsFifo) {
        // get() waits until the reader has met the end of the file, which comes when the writing
        // side is closed.
        EXPECT_TRUE(decodePng(read.get()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputTarget, ::testing::ValuesIn(targets()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(OutputStdout, DashWritesThePngToStandardOutput)
{
    RunHow how;
    how.captureOut = true;
    const Outcome o = frames({"--screen", "2", "--passes", "3", "--out", "-"}, how);
    EXPECT_EQ(o.status, 0) << o.err;
    const auto png = decodePng(o.out);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 800);
}

// --- write errors and signals ---

class FramesEnds : public InFreshDir<> {
protected:
    // The mount goes first, so that the base class finds the plain folder again. MNT_DETACH takes
    // it out of the tree even while something in it is still open.
    void TearDown() override
    {
        if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
        InFreshDir::TearDown();
    }
    // Set only after a mount has succeeded, so a skipped test does not unmount anything.
    bool mounted = false;
};

TEST_F(FramesEnds, FullDiskSaysWhyExitsOneAndLeavesNothing)
{
    if (!isRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // Set directly after the mount, so that TearDown undoes it however the test ends.
    mounted = true;
    // Screen 7's squares in random colours make a PNG of some ten kilobytes, more than the
    // page the file system holds, and a GIF of them (drawn after the first second) more.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--screen", "7", "--out", (dir / "big.png").string()},
          std::vector<std::string>{"--screen", "7", "--seconds", "1.2", "--fps", "5", "--gif",
                                   (dir / "big.gif").string()}}) {
        const Outcome o = frames(args);
        EXPECT_EQ(o.status, 1) << o.err;
        expectOneLine(o, "No space left on device");
        // Neither the named file nor a temporary one may remain. This also gives the GIF run the
        // same empty file system that the PNG run had.
        EXPECT_TRUE(namesIn(dir).empty());
    }
}

// Fills the file system under `dir` to the last byte with the file `name`.
void fillToTheBrim(const fs::path& dir, const char* name)
{
    const int fd = ::open((dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    std::size_t size = block.size();
    // A write that succeeds keeps its size, a failed one halves it: 4096, 2048, down to 1 and then
    // 0. The loop thus ends when not even a single byte can be added.
    while (size > 0) {
        if (::write(fd, block.data(), size) < 0) size /= 2;  // the last page, to its last byte
    }
    ::close(fd);
}

TEST_F(FramesEnds, HardLinkOnAFullDiskKeepsTheOldPictureUnderBothNames)
{
    if (!isRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=300k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted = true;
    // Its exact bytes are compared after the failed run, so a picture that was cut short or partly
    // overwritten shows.
    const std::string old = "the old picture, a few bytes shorter than any new one";
    // Screen 7's random squares: some ten kilobytes as a PNG, more as a GIF.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--screen", "7", "--out", "a.png"},
          std::vector<std::string>{"--screen", "7", "--seconds", "1.2", "--fps", "5", "--gif",
                                   "a.gif"}}) {
        const std::string name = args.back();
        // Drops the "a" and keeps the extension: a.png gives link.png, a.gif gives link.gif.
        const std::string link = "link" + name.substr(1);
        SCOPED_TRACE(name);
        std::ofstream(dir / name) << old;
        fs::create_hard_link(dir / name, dir / link);
        // Comes last, because the old picture and its second name must be in place before the
        // space is gone.
        fillToTheBrim(dir, "filler");
        std::vector<std::string> run = args;
        // The row ends in a bare name, which is replaced here by the full path in the mounted
        // folder.
        run.back() = (dir / name).string();
        const Outcome o = frames(run);
        EXPECT_EQ(o.status, 1) << o.err;
        expectOneLine(o, "No space left on device");
        // Both names are read, since a link that was broken by the run could keep the old bytes
        // under one name and not the other.
        for (const std::string& each : {name, link})
            EXPECT_TRUE(slurp(dir / each) == old)
                << each << " now holds " << fs::file_size(dir / each) << " bytes";
        EXPECT_EQ(fs::hard_link_count(dir / name), 2u);
        // The names are compared in alphabetical order: a.png, filler, link.png.
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{name, "filler", link}));
        // Gives the space back, without which the second round could not write its old picture.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    }
}

// In a mount namespace of its own, /tmp read-only but for `writable`: true when that could be
// made here. /tmp becomes a mount of its own first, so that the build (which may lie in /tmp, as
// a clone there does) stays readable and the test's own folder writable.
bool makeTmpReadOnly(const std::string& writable = {})
{
    // The order matters. The process first leaves the shared namespace, then makes its mounts
    // private, so that nothing done to /tmp afterwards spreads to the rest of the system.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return false;
    // Binding the folder to itself makes it a mount of its own, which the read-only remount of
    // /tmp below does not touch.
    if (!writable.empty() &&
        ::mount(writable.c_str(), writable.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // With MS_BIND the remount changes the flags of this one mount, not of the file system beneath
    // it. It comes last, once the writable folder has been set apart.
    return ::mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

TEST_F(FramesEnds, HardLinkIsCopiedBesideItThoughTmpIsReadOnly)
{
    if (!isRoot()) GTEST_SKIP() << "a mount namespace of its own needs root";
    // Tried out in a child, because unshare and the mounts change the process that calls them, and
    // the test itself still needs a writable /tmp. _exit keeps the child from running the parent's
    // exit handlers or flushing its copied buffers.
    const pid_t probe = ::fork();
    if (probe == 0) ::_exit(makeTmpReadOnly() ? 0 : 1);
    int status = 0;
    ::waitpid(probe, &status, 0);
    // A probe that was killed by a signal counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "cannot mount over /tmp in a namespace of its own here";
    // The only folder the run may write, wherever the build is.
    std::string folder = (fs::path(VELLORAN_BUILD_DIR) / "hard-link-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    // Taken after mkdtemp, which writes the real name over the X's in `folder`.
    const fs::path d = folder;
    std::ofstream(d / "a.png") << "old";
    fs::create_hard_link(d / "a.png", d / "b.png");
    RunHow how;
    how.inChild = [&d] {
        ::unsetenv("TMPDIR");  // nowhere else to go
        // A child that cannot set this up ends with 126, which fails the check for status 0
        // instead of passing without the read-only /tmp.
        if (!makeTmpReadOnly(d.string())) ::_exit(126);
    };
    const Outcome o = frames({"--out", (d / "b.png").string()}, how);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::equivalent(d / "a.png", d / "b.png"));
    expectPngFile(d / "a.png");
    // The copy made beside the file has to be gone after the run.
    EXPECT_EQ(namesIn(d), (std::vector<std::string>{"a.png", "b.png"}));
    // This folder lies in the build folder, not in `dir`, so the test removes it itself.
    fs::remove_all(d);
}

TEST_F(FramesEnds, UnwritableFolderIsARunTimeFailure)
{
    // Root writes any folder but one on a read-only file system.
    const char* reason = "Permission denied";
    if (isRoot()) {
        if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_RDONLY, "size=4k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
        reason = "Read-only file system";
    } else {
        // Without the write bit the folder can be entered and listed, but no name can be made in
        // it.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const Outcome o = frames({"--out", (dir / "x.png").string()});
    // Given back before the checks, so that the folder can be cleared away whatever they find.
    if (!isRoot()) fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(o.status, 1) << o.err;
    expectOneLine(o, reason);
}

struct MissingPlace {
    const char* what;
    std::string out;
    const char* reason;
};

// Needs no folder of its own, as nothing can be created at either path of its table.
class FramesMissingPlace : public ::testing::TestWithParam<MissingPlace> {};

TEST_P(FramesMissingPlace, ExitsOneWithTheSystemsReason)
{
    const Outcome o = frames({"--out", GetParam().out});
    EXPECT_EQ(o.status, 1) << o.err;
    expectOneLine(o, GetParam().reason);
}

struct FullDevice {
    const char* what;
    std::vector<std::string> args;  // the file follows
};

class FramesWriteError : public ::testing::TestWithParam<FullDevice> {};

TEST_P(FramesWriteError, OnAFullDeviceSaysNoSpaceAndExitsOne)
{
    std::vector<std::string> args = GetParam().args;
    args.push_back("/dev/full");
    const Outcome o = frames(args);
    EXPECT_EQ(o.status, 1) << o.err;
    expectOneLine(o, "No space left on device");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramesWriteError,
    ::testing::Values(
        FullDevice{"Screen", {"--screen", "3", "--out"}}, FullDevice{"Sheet", {"--sheet"}},
        FullDevice{"Paced", {"--seconds", "0.5", "--out"}},
        FullDevice{"Gif", {"--screen", "7", "--seconds", "0.5", "--gif"}},
        FullDevice{"GifSheet",
                   {"--sheet", "--seconds", "0.2", "--fps", "5", "--scale", "0.1", "--gif"}}),
    [](const auto& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Table, FramesMissingPlace,
    ::testing::Values(MissingPlace{"MissingFolder", "/nonexistent-velloran/x.png",
                                   "No such file or directory"},
                      MissingPlace{"FileAsFolder", "/dev/null/x.png", "Not a directory"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(FramesHelp, SaysTheDefaultsAndExitsZero)
{
    RunHow how;
    how.captureOut = true;
    const Outcome o = frames({"--help"}, how);
    EXPECT_EQ(o.status, 0);
    // Fragments are looked for, not the whole text, so the wording may change while the defaults,
    // the largest count of passes and the section on the exit status must stay.
    for (const char* part : {"(default 0)", "(default 1,", "(default 800x600", "(default 25)",
                             "1000000000000", "Exit status"})
        EXPECT_NE(o.out.find(part), std::string::npos) << part;
}

// Started without a standard output (`>&-`), what was to be written there is a write error.
TEST(FramesClosedStdout, IsAWriteErrorOfOneLineAndStatus1)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--screen", "2", "--passes", "3", "--out", "-"},
          std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args.front());
        RunHow how;
        // With descriptor 1 closed, a write to it fails with EBADF. The next file opened would be
        // given the number 1, though, and output meant for standard output would then land in it
        // without an error.
        how.closeOut = true;
        const Outcome o = frames(args, how);
        EXPECT_EQ(o.status, 1) << o.err;
        expectOneLine(o, "Bad file descriptor");
    }
}

TEST(FramesHelp, ThatCannotBeWrittenExitsOne)
{
    // Forks by hand to put a full device on standard output. The message goes to /dev/null, so the
    // status alone is judged, and a failed exec gives 127, which is not the 1 expected.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open("/dev/full", O_WRONLY), 1);
        ::dup2(::open("/dev/null", O_WRONLY), 2);
        ::execl(VELLORAN_FRAMES, VELLORAN_FRAMES, "--help", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Waits until the run has made its temporary file, then sends `sig`.
std::function<void(pid_t)> signalOnceStarted(const fs::path& dir, int sig)
{
    // The folder and signal are captured by value, since the function returned here outlives this
    // call.
    return [dir, sig](pid_t pid) {
        // Waits up to 3000 times 10 ms, about 30 seconds, then signals anyway. `dir` must be empty
        // at the start, or the signal goes out before there is a temporary file to clean up.
        for (int i = 0; i < 3000 && namesIn(dir).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, sig);
    };
}

struct Ending {
    const char* what;
    std::vector<std::string> args;  // the output file follows
    int sig;
    // In bytes: the one row that sets it passes 200 << 10, which is 204800.
    rlim_t fileSize = 0;  // a limit that sends the signal itself (ulimit -f), or 0 to send it
};

// FramesEnds takes no parameter, so the parameter comes in through the interface class.
class FramesSignal : public FramesEnds, public ::testing::WithParamInterface<Ending> {};

TEST_P(FramesSignal, EndsTheRunAndRemovesTheTemporaryFile)
{
    std::vector<std::string> args = GetParam().args;
    // The name is chosen while the option is still the last argument: long.gif after --gif,
    // otherwise long.png.
    args.push_back((dir / (args.back() == "--gif" ? "long.gif" : "long.png")).string());
    RunHow how;
    how.fileSize = GetParam().fileSize;
    // Under a size limit nothing is sent from here: the kernel raises SIGXFSZ when a write would
    // pass the limit.
    if (how.fileSize == 0) how.meanwhile = signalOnceStarted(dir, GetParam().sig);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer would take SIGSEGV after the cleanup, report it and end by SIGABRT.
    how.inChild = [] {
        // Options already set are kept and the new one is added after a colon: "a=1" becomes
        // "a=1:handle_segv=0". The null check is needed because a std::string must not be built
        // from a null pointer.
        const char* options = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":handle_segv=0").c_str(),
                 1);
    };
#endif
    const Outcome o = frames(args, how);
    // The run must die of the signal itself. Catching it, cleaning up and exiting with a status
    // would fail here.
    EXPECT_EQ(o.signal, GetParam().sig) << o.status << " " << o.err;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(namesIn(dir).empty()) << namesIn(dir).front();
}

// The largest count of passes is taken (the run starts and is ended), as each signal that
// ends a run from a terminal, a service manager or a limit of the shell.
INSTANTIATE_TEST_SUITE_P(
    Table, FramesSignal,
    ::testing::Values(
        Ending{"TermAtTheMaximumCount",
               {"--screen", "4", "--passes", "1000000000000", "--out"},
               SIGTERM},
        Ending{"Int", {"--screen", "4", "--passes", "1000000000", "--out"}, SIGINT},
        Ending{"Hup", {"--screen", "1", "--passes", "1000000000000", "--out"}, SIGHUP},
        Ending{"TermDuringAGif", {"--screen", "4", "--seconds", "86400", "--gif"}, SIGTERM},
        Ending{"IntDuringTheGifSheet",
               {"--sheet", "--seconds", "86400", "--scale", "0.1", "--gif"},
               SIGINT},
        Ending{"QuitDuringAGif", {"--screen", "4", "--seconds", "86400", "--gif"}, SIGQUIT},
        Ending{"Usr1DuringTheGifSheet",
               {"--sheet", "--seconds", "86400", "--scale", "0.1", "--gif"},
               SIGUSR1},
        Ending{"AlrmAtTheMaximumCount",
               {"--screen", "1", "--passes", "1000000000000", "--out"},
               SIGALRM},
        // The signals of faults, which dump core: from a library's abort(), a bad pointer.
        Ending{"AbrtDuringAGif", {"--screen", "4", "--seconds", "86400", "--gif"}, SIGABRT},
        Ending{"SegvDuringAGif", {"--screen", "4", "--seconds", "86400", "--gif"}, SIGSEGV},
        // The mosaic's GIF outgrows 200 KB within its first seconds.
        Ending{"FileSizeLimitDuringAGif",
               {"--screen", "7", "--seconds", "86400", "--gif"},
               SIGXFSZ,
               200 << 10}),
    [](const auto& info) { return std::string(info.param.what); });

// --- progress ---

// Runs long enough for any build, ended once it has shown what is looked for.
const std::vector<std::string> kLongRun = {"--screen", "1", "--passes", "1000000000000", "--out"};

// Shares a run that would not finish in any reasonable time, so a test that starts it must also
// see to its end.
class FramesProgress : public FramesEnds {
protected:
    std::vector<std::string> longRun() const
    {
        // Copied, because the shared list ends in --out and each test adds a file in its own
        // folder.
        std::vector<std::string> args = kLongRun;
        args.push_back((dir / "p.png").string());
        return args;
    }
};

TEST_F(FramesProgress, ShowsPassesRateTimeLeftAndABarOnATerminal)
{
    RunHow how;
    how.errOnTerminal = true;
    // The run is stopped once this text has appeared, which is why SIGTERM is the ending expected
    // below.
    how.stopWhenErrHas = " left";
    const Outcome o = frames(longRun(), how);
    EXPECT_EQ(o.signal, SIGTERM) << o.err;
    // The line is redrawn in place after a carriage return, so what follows the last one is the
    // newest state.
    const auto line = o.err.rfind('\r');
    ASSERT_NE(line, std::string::npos) << o.err;
    const std::string last = o.err.substr(line + 1);
    // rfind from position 0 tests whether the text starts so. The bar is still unfilled, as the
    // passes done by then are a tiny share of 1000000000000.
    EXPECT_EQ(last.rfind("[..", 0), 0u) << last;
    for (const char* part : {"] ", "% ", "/1000000000000 passes, ", "/s, ", " left"})
        EXPECT_NE(last.find(part), std::string::npos) << part << " in " << last;
}

TEST_F(FramesProgress, IsNotWrittenWhereStderrIsNoTerminal)
{
    RunHow how;
    // Well past the moment a terminal would have got its first line.
    how.meanwhile = [d = dir](pid_t pid) {
        // The temporary file shows that drawing has begun, so the second that follows is not used
        // up by a slow start.
        for (int i = 0; i < 3000 && namesIn(d).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ::kill(pid, SIGTERM);
    };
    const Outcome o = frames(longRun(), how);
    EXPECT_EQ(o.signal, SIGTERM) << o.err;
    // The run is ended by a signal, and that must not leave a message either.
    EXPECT_EQ(o.err, "");
}

TEST_F(FramesProgress, LeavesNothingOnTheTerminalAfterAShortRun)
{
    RunHow how;
    how.errOnTerminal = true;
    const Outcome o = frames({"--out", (dir / "p.png").string()}, how);
    EXPECT_EQ(o.status, 0) << o.err;
    // The text is compared as a whole, so a progress line that was drawn and then wiped would fail
    // too, by its control characters.
    EXPECT_EQ(o.err, "");
}

}  // namespace
