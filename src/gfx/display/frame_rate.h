// --fps: how fast the show goes, drawn in the bottom left corner of every picture a display
// shows, as the screen saver's hacks draw theirs ("FPS: 29.9" on the first line): the pictures
// a second that changed on the screen, and under them the program's passes a second, counted
// over a second or a little more and renewed after each. The program's screen stays as it drew
// it and as it reads it back; the figure goes over a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/pixels/changed_rows.h"
#include "gfx/pixels/surface.h"

namespace gfx {

class Font;

class FrameRate {
public:
    FrameRate();
    ~FrameRate();
    FrameRate(const FrameRate&) = delete;
    FrameRate& operator=(const FrameRate&) = delete;

    // One idle pass of the program; one picture shown that differed from the one before it (a
    // present that found nothing changed shows no new picture). Cheap: they only count.
    void countPass() { ++passes_; }
    void countPicture() { ++pictures_; }
    // Renews the figures once a second or more has gone by since they were last renewed (the
    // first second from the first call). Call it as often as the clock is cheap to read.
    void tick(std::uint64_t nowMs);

    // The figures as drawn, a line each: "FPS: 59.9" and "Passes: 12750/s"; dashes for the
    // figures until the first second has gone by.
    [[nodiscard]] const std::string& text() const { return text_; }

    // `picture` with the figure over its bottom left corner, for a picture that appears
    // `shownAt` pixels large (its scaled size in a window): the text is about the same size on
    // any screen. The result is a copy kept here, valid until the next call. When the figure
    // is drawn anew, its rows (and those of the figure before) are marked in `changes`.
    const Surface& over(const Surface& picture, Size shownAt, ChangedRows* changes = nullptr);

private:
    void drawPatch(int pixelsPerEm);

    std::uint64_t passes_ = 0;
    std::uint64_t pictures_ = 0;
    std::uint64_t since_ = 0;  // when the counts started
    bool started_ = false;
    std::string text_;
    // The figure drawn once for each text and size, then copied into each picture.
    std::unique_ptr<Font> font_;
    int fontSize_ = 0;
    std::string patchText_;
    Surface patch_;
    Surface picture_;
};

}  // namespace gfx
