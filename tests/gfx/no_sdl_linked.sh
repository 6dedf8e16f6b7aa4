#!/bin/sh
# Usage: no_sdl_linked.sh PROGRAM... SDL_PROGRAM
# Fails when one of the PROGRAMs loads libSDL2. The last one is a program of the SDL display,
# which must load it: the proof that the check sees SDL where it is.
set -u
last=
for prog in "$@"; do last=$prog; done
status=0
for prog in "$@"; do
    libs=$(ldd "$prog") || { echo "ldd failed on $prog"; exit 1; }
    if printf '%s\n' "$libs" | grep -q 'libSDL2'; then found=1; else found=0; fi
    if [ "$prog" = "$last" ]; then
        [ "$found" = 1 ] || { echo "$prog: libSDL2 not found by ldd"; status=1; }
    elif [ "$found" = 1 ]; then
        echo "$prog loads libSDL2:"; printf '%s\n' "$libs" | grep libSDL2; status=1
    fi
done
exit $status
