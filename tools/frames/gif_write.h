// An animated GIF written frame by frame, by giflib, in the colours of a GifPalette.
//
// The palette of the first frame is the file's own, and a palette stands for as long as the
// picture brings no colour it has not shown: a frame that does gets a palette of its own picture,
// in its own table, where that one shows the changed pixels better. After the first, a frame
// holds only the rectangle where what a viewer shows must change, and in it each pixel that may
// stay as shown is either left transparent or drawn in the colour it shows already, whichever
// makes the longer runs for the compression. What a frame shows is each pixel's colour in the
// palette, or, where the picture did not change since the frame before, what was shown before:
// while a palette stands, each colour of the picture looks the same all over the frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/pixels/surface.h"
#include "gif_palette.h"

struct GifFileType;

namespace frames {

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts an animation of `size` that loops for ever.
    bool open(std::FILE* out, gfx::Size size, std::string& why);
    // Adds a frame (Xrgb32, `size` large) shown for `delayCs` hundredths of a second. Throws
    // std::bad_alloc when memory runs out.
    bool add(const gfx::Surface& frame, int delayCs, std::string& why);
    // Ends the file.
    bool close(std::string& why);

private:
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The steps of add(): the palette kept or replaced; each pixel's entry and whether it may
    // stay, and the rectangle of those that may not; the entries written in it; the frame
    // into the file; what is shown afterwards.
    bool settlePalette(const gfx::Surface& frame, std::string& why);
    Box plan(const gfx::Surface& frame);
    void choose(const Box& box);
    bool put(const Box& box, int delayCs);
    void remember(const gfx::Surface& frame, const Box& box);
    // Whether the pixel at `i` (of the whole frame) may be written as `entry`.
    [[nodiscard]] bool allows(std::size_t i, int entry) const;
    bool startFile(bool withPalette);
    bool fail(std::string& why);

    std::FILE* out_ = nullptr;
    GifFileType* gif_ = nullptr;
    int writeErrno_ = 0;  // the system's reason when giflib's write failed
    gfx::Size size_{};
    bool first_ = true;
    GifPalette palette_;
    GifPalette candidate_;
    bool paletteIsTheFiles_ = true;
    gfx::Surface previous_;  // the frame before, as given
    gfx::Surface shown_;     // what a viewer shows
    // Per frame, reused: for each pixel of the frame its entry and whether it may stay as
    // shown; the pixels that changed; the entries written in the rectangle.
    std::vector<std::uint8_t> wanted_;
    std::vector<std::uint8_t> mayStay_;
    std::vector<gfx::Pixel> changed_;
    std::vector<std::uint8_t> indices_;

    static int writeBytes(GifFileType* gif, const std::uint8_t* data, int size);
};

}  // namespace frames
