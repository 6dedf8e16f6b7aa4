// A plain X window for the program to draw into, as a screen saver's daemon or its settings
// dialog would hand it over: mapped at the top left (or at +X+Y), grey, no window manager
// needed. Prints the window's id (0x hex) on a line of its own once the window is mapped, then
// reads commands, one a line, from standard input:
//   resize W H   resizes the window
//   destroy      destroys the window (the connection stays open until end of input)
// End of input closes the connection, which destroys the window if it is still there.
// With input-only the window is an InputOnly one, which takes input but cannot be drawn into.
//   velloran_plain_window WIDTHxHEIGHT[+X+Y] [input-only]
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    unsigned width = 0;
    unsigned height = 0;
    int x = 0;
    int y = 0;
    char tail = 0;
    const bool inputOnly = argc == 3 && std::strcmp(argv[2], "input-only") == 0;
    const int fields =
        argc >= 2 ? std::sscanf(argv[1], "%ux%u+%d+%d%c", &width, &height, &x, &y, &tail) : 0;
    if (argc != 2 + (inputOnly ? 1 : 0) || (fields != 2 && fields != 4) || width == 0 ||
        height == 0) {
        std::fprintf(stderr, "usage: velloran_plain_window WIDTHxHEIGHT[+X+Y] [input-only]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "velloran_plain_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0x808080;  // the grey that shows where nothing was drawn
    attributes.override_redirect = True;     // placed where asked, with or without a manager
    // An InputOnly window has no depth and no background.
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), x, y, width, height, 0,
        inputOnly ? 0 : CopyFromParent, inputOnly ? InputOnly : InputOutput, CopyFromParent,
        CWOverrideRedirect | (inputOnly ? 0 : CWBackPixel), &attributes);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event{}; event.type != MapNotify;) XNextEvent(display, &event);
    std::printf("0x%lx\n", static_cast<unsigned long>(window));
    std::fflush(stdout);

    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned w = 0;
        unsigned h = 0;
        if (std::sscanf(line, "resize %u %u", &w, &h) == 2 && w > 0 && h > 0) {
            XResizeWindow(display, window, w, h);
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            XDestroyWindow(display, window);
        } else {
            std::fprintf(stderr, "velloran_plain_window: unknown command: %s", line);
            continue;
        }
        XSync(display, False);
        std::printf("done\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
