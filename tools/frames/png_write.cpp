/*
 * Encodes a surface as PNG onto a stdio stream the caller opened and still owns. writePng drives
 * libpng row by row, and the callbacks reach the stream and the error text through one ErrorSink
 * on its stack. A failure in a callback goes through png_error to onError, which jumps back to the
 * setjmp in writePng, where libpng's structs are freed and the reason handed out.
 */
#include "png_write.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <png.h>

namespace frames {

namespace {

struct ErrorSink {
    std::jmp_buf jump;
    char message[200] = {};
    std::FILE* out = nullptr;
};

// libpng's own writer says only "Write Error"; this one keeps the system's reason.
void onWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<ErrorSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->out) != length) png_error(png, std::strerror(errno));
}

void onFlush(png_structp png)
{
    auto* sink = static_cast<ErrorSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->out) != 0) png_error(png, std::strerror(errno));
}

void onError(png_structp png, png_const_charp msg)
{
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    // Copied before the jump, cut to 199 characters if longer.
    std::snprintf(sink->message, sizeof sink->message, "%s", msg);
    // libpng requires that an error handler never return, so control leaves by the jump.
    std::longjmp(sink->jump, 1);
}

// Given to libpng so that warnings are dropped; without a handler it prints them to stderr itself.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const gfx::Surface& image, std::FILE* out, std::string& why)
{
    if (image.format() != gfx::PixelFormat::Xrgb32 || image.empty()) {
        why = "nothing to write";
        return false;
    }
    // Everything with a destructor lives before the setjmp, so a jump back skips none.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width()) * 3);
    ErrorSink sink;
    sink.out = out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (!png) {
        why = "cannot start libpng";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // If `info` is null the setjmp is not reached and the message is still empty, hence the
    // fallback text.
    if (!info || setjmp(sink.jump)) {
        png_destroy_write_struct(&png, &info);
        why = sink.message[0] ? sink.message : "libpng failed";
        return false;
    }
    png_set_write_fn(png, &sink, onWrite, onFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y) {
        png_byte* o = row.data();
        // Red, green and blue from the top down, the unused high byte cut off by the cast:
        // 0x336699 gives 33, 66, 99.
        for (const gfx::Pixel p : image.row32(y)) {
            *o++ = static_cast<png_byte>(p >> 16);
            *o++ = static_cast<png_byte>(p >> 8);
            *o++ = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still sit in the stdio buffer, so a full disk may show only here.
    if (std::fflush(out) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace frames
