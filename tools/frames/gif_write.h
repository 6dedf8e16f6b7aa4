// An animated GIF written frame by frame: each frame's colours chosen by libimagequant, the
// file written by giflib. After the first, a frame holds only the rectangle that changed,
// and in it the pixels that stayed are transparent, so still parts of the picture cost
// nearly nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/pixels/surface.h"

struct GifFileType;
struct ColorMapObject;

namespace frames {

class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts an animation of `size` that loops for ever.
    bool open(std::FILE* out, gfx::Size size, std::string& why);
    // Adds a frame (Xrgb32, `size` large) shown for `delayCs` hundredths of a second.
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
    struct Palette;
    // The steps of add(): the rectangle that changed, as RGBA with what stayed transparent
    // (true when anything stayed); its palette and indices; the frame into the file; the
    // rectangle kept for the next frame's comparison.
    [[nodiscard]] Box changed(const gfx::Surface& frame) const;
    bool stage(const gfx::Surface& frame, const Box& box);
    bool quantize(const Box& box, bool anyKept, Palette& palette, std::string& why);
    bool put(const Box& box, const Palette& palette, int delayCs);
    void remember(const gfx::Surface& frame, const Box& box);
    void keepSoleColours(ColorMapObject& map, int colours, int transparent, std::size_t count);
    // Where a pixel that stayed follows one that changed, and the palette holds its exact
    // colour, it is written in that colour instead of transparent: the picture is the same,
    // and the runs that LZW packs are longer (a tenth smaller on the bubble rain).
    void showStayedWhereShorter(const ColorMapObject& map, int colours, int transparent,
                                const Box& box);
    bool fail(std::string& why);

    std::FILE* out_ = nullptr;
    GifFileType* gif_ = nullptr;
    int writeErrno_ = 0;  // the system's reason when giflib's write failed
    gfx::Surface previous_;
    bool first_ = true;
    // Per frame, reused: the rectangle as RGBA and its palette indices.
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint8_t> indices_;
    std::unordered_map<std::uint32_t, int> exact_;  // palette index of each exact colour

    static int writeBytes(GifFileType* gif, const std::uint8_t* data, int size);
};

}  // namespace frames
