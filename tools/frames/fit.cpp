/*
 * Scales a whole picture in one call into a fresh desktop-sized surface, whose area outside the
 * fitted rectangle keeps its initial black.
 */
#include "fit.h"

#include "gfx/pixels/scaler.h"

namespace frames {

gfx::Surface fitToDesktop(const gfx::Surface& picture, gfx::Size desktop)
{
    gfx::Surface shown(desktop.width, desktop.height, gfx::PixelFormat::Xrgb32);  // black bars
    gfx::Scaler scaler;
    scaler.setGeometry(picture.size(), desktop, gfx::fitRect(picture.size(), desktop));
    scaler.scaleRows(picture, 0, picture.height(), {shown.bytes().data(), shown.stride(), desktop});
    return shown;
}

}  // namespace frames
