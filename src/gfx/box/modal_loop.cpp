#include "gfx/box/modal_loop.h"

namespace gfx {

BoxAnswer runModalBox(const BoxRequest& request, Size screen, BoxHost& host)
{
    ModalBox box(request, screen);
    host.showBox(&box);
    for (;;) {
        const InputEvent event = host.nextBoxEvent();
        const BoxStep step = box.handle(event);
        if (box.takeChanged()) host.showBox(&box);
        if (step == BoxStep::Ok) break;
        if (step == BoxStep::Interrupted) {
            // The desktop asks the program to close (the window manager, SIGTERM, SIGINT): the box
            // goes, and the request is the program's.
            host.passOn(event);
            break;
        }
    }
    host.showBox(nullptr);
    return BoxAnswer::Ok;
}

}  // namespace gfx
