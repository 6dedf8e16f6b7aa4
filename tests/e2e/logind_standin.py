"""What the screen-saver daemon's systemd helper needs of logind, on a private bus: the name
org.freedesktop.login1 and the Manager's Inhibit, which hands out a lock as a file descriptor
(held until the holder closes it). Prints "ready" once the name is taken; runs until killed.

    logind_standin.py BUS_ADDRESS
"""
import os
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

MANAGER = "org.freedesktop.login1.Manager"


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/login1")
        self.locks = []

    @dbus.service.method(MANAGER, in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        # The lock is the pipe's other end, kept here; the holder gets a copy of this end.
        kept, given = os.pipe()
        self.locks.append(kept)
        lock = dbus.types.UnixFd(given)
        os.close(given)
        return lock


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(sys.argv[1])
    name = dbus.service.BusName("org.freedesktop.login1", bus)
    manager = Manager(bus)
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, manager


if __name__ == "__main__":
    main()
