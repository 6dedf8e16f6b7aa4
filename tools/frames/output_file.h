// The file a picture is written to, as the kind of file it names asks.
//
// A regular file, or a name that does not exist yet, is written to a temporary file beside it
// that takes its name only when complete, so a failed, refused or interrupted run leaves
// nothing behind and an existing file keeps its mode. A symbolic link is followed and its
// target written that way. A regular file with other hard links is written in place once the
// picture is complete (made meanwhile in a file without a name beside it, or in TMPDIR where
// its folder takes none), and only once the file system has set aside room for all of it: a
// full disk refuses the picture and leaves the old one. A device, a FIFO or standard output ("-")
// is written directly: nothing there can be replaced.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace frames {

class OutputFile {
public:
    // "-" is standard output.
    explicit OutputFile(std::string name) : name_(std::move(name)) {}

    // A name that would become a regular file must end in `extension` (".png"); standard
    // output, devices and FIFOs have no name to judge. False with the reason in `why`.
    static bool nameFits(const std::string& name, std::string_view extension, std::string& why);

    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the target, proving it writable before any work is done.
    bool open(std::string& why);
    // Where the picture goes; valid between open() and commit().
    [[nodiscard]] std::FILE* stream() const { return file_; }
    // The picture is complete: puts it in place.
    bool commit(std::string& why);
    // "cannot write 'NAME': reason" (standard output by that name).
    [[nodiscard]] std::string failure(const std::string& reason) const;

private:
    enum class Kind : std::uint8_t { Replace, InPlace, Direct };

    bool openTemporary(const std::string& target, const struct stat* existing, std::string& why);
    bool openScratch(std::string& why);
    bool copyInPlace(std::string& why);
    void discard();

    std::string name_;
    Kind kind_ = Kind::Replace;
    std::string target_;  // the file finally written: name_ with its links followed
    std::string temp_;
    std::FILE* file_ = nullptr;
    int inPlaceFd_ = -1;  // the hard-linked target, opened up front
};

}  // namespace frames
