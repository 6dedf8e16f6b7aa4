// The real screen on X: a Display on SDL2. SDL's headers stay inside the SDL
// display's .cpp files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gfx/display/display.h"
#include "gfx/display/presenter.h"
#include "gfx/sdl/sdl_options.h"

namespace gfx {

// Opens a head of the desktop (the primary one unless told) with a hidden window covering it;
// nullptr, with the reason in one line in whyNot, when there is no real display to open. Ends
// the program when the display does not answer or a signal asks it to end meanwhile; throws
// std::bad_alloc when memory runs out.
std::unique_ptr<Display> openSdlDisplay(std::string& whyNot, const SdlDisplayOptions& options = {});

// The monitors of the X screen that DISPLAY names, the heads the display can open on (--saver
// covers each); 1 where there is no X server to ask, whose display then says why it cannot open.
[[nodiscard]] std::size_t desktopHeads();

// The display with no window and no SDL video, its screen of `size` shown through `presenter`:
// what the display hands whatever shows its picture, for the tests.
std::unique_ptr<Display> sdlDisplayPresentingThrough(std::unique_ptr<Presenter> presenter,
                                                     Size size, PresentStats* stats = nullptr);

}  // namespace gfx
