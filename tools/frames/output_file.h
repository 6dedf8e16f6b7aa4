// The file a picture is written to.
#pragma once

#include <cstdio>
#include <string>

#include "gfx/surface.h"

namespace frames {

// The PNG goes to a temporary file beside the target and takes its name only when complete,
// so a failed or refused run leaves nothing behind. Opening it up front also proves that the
// place is writable before the program runs.
class OutputFile {
public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(std::string& why);
    bool write(const gfx::Surface& image, std::string& why);
    [[nodiscard]] bool written() const { return written_; }
    bool commit(std::string& why);

private:
    void discard();

    std::string path_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool written_ = false;
};

}  // namespace frames
