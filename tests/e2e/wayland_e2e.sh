#!/usr/bin/env bash
# The show on Wayland itself (its own Wayland display, no X between) under weston: its X11 backend
# nested in a 1920x1080 Xvfb, which gives the compositor a keyboard and a pointer; and its
# headless backend, which has no seat at all:
#
#   wayland_e2e.sh VELLORAN CASE ARTEFACT_DIR
#
# CASE is one of
#   fit    velloran --fit --paced: the greeting, scaled over the
#          compositor's whole output; Return closes it and screen 0 draws; two keys move to
#          screen 2 (its blue ball); ESC ends it with status 0. Keys go to the compositor's X
#          window, as a person's would.
#   window --window: a window in libdecor's frame (weston draws none) with weston's panel
#          beside it; F11 makes it full screen (the output's corner is the show's black bar, not
#          the panel), Alt+Enter a window again; ESC: 0
#   headless  weston's headless backend, no seat: the show starts and runs for 5 s, and SIGTERM
#          ends it by that signal, quietly
# Exit status 0 on success, 77 when weston or a tool is missing, 1 on failure (a screenshot and
# the program's and the compositor's output are kept in ARTEFACT_DIR).
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

weston_pid=

# The compositor goes before the server it runs in.
on_cleanup() {
    if [[ -n $weston_pid ]]; then end_processes "$weston_pid"; fi
}

[[ $case_name == fit || $case_name == window || $case_name == headless ]] ||
    { log "unknown case"; exit 2; }
need_tools weston

if [[ $case_name == headless ]]; then
    export XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled:
    install -d -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY
    weston --backend=headless-backend.so --width=1024 --height=768 --socket=velloran-e2e \
        --idle-time=0 >"$work/weston.log" 2>&1 &
    weston_pid=$!
    wait_for 10 test -S "$XDG_RUNTIME_DIR/velloran-e2e" || fail "weston made no socket"
    start_app WAYLAND_DISPLAY=velloran-e2e --fit --paced
    sleep 5
    app_ended && fail "the show ended on a compositor without a seat: $(cat "$work/stderr")"
    kill -TERM "$app_pid"
    await_exit 5 "$(now_ms)" "SIGTERM"
    expect_status 143 "SIGTERM"
    expect_quiet "SIGTERM"
    log passed
    exit 0
fi

# The compositor's output inside the X screen, and where the show's 800x600 picture goes in it.
output_w=1600 output_h=1000
picture="1333x1000+133+0"

start_xvfb 1920x1080
export XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS=disabled:
install -d -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --width=$output_w --height=$output_h --socket=velloran-e2e \
    --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
compositor() { found=$(xwininfo -root -tree 2>/dev/null | awk '/ "Weston Compositor/ { print $1; exit }'); [[ -n $found ]]; }
wait_for 20 compositor || { cp "$work/weston.log" "$artefacts/$case_name-weston.txt"; fail "weston did not start"; }
weston_window=$found
wait_for 10 test -S "$XDG_RUNTIME_DIR/velloran-e2e" || fail "weston made no socket"

# The compositor's output is at the X screen's top left.
in_picture() { screenshot "$work/now.png" && convert "$work/now.png" -crop "$picture" +repage -format %c histogram:info:; }
keys_to_compositor() { xdotool windowfocus --sync "$weston_window" 2>/dev/null || xdotool windowfocus "$weston_window"; }
park_pointer 1920 1080

if [[ $case_name == window ]]; then
    start_app WAYLAND_DISPLAY=velloran-e2e --window
    # The output's top left corner: weston's panel, or the full-screen show's black bar.
    corner() { screenshot "$work/now.png" && pixel "$work/now.png" 20 5; }
    boxed() { box_shown && [[ $(pixel "$work/box.png" 20 5) != 0,0,0 ]]; }
    wait_for 20 boxed || { app_ended && fail "the show ended: $(cat "$work/stderr")"; fail "no greeting in a window beside the panel"; }
    keys_to_compositor
    xdotool key Return
    wait_for 5 box_gone || fail "Return did not close the greeting"
    xdotool key F11
    full() { [[ $(corner) == 0,0,0 ]]; }
    wait_for 5 full || fail "F11 did not make the show full screen over the panel (corner $(corner))"
    xdotool key alt+Return
    windowed() { [[ $(corner) != 0,0,0 ]]; }
    wait_for 5 windowed || fail "Alt+Enter did not make it a window again"
    xdotool key Escape
    await_exit 5 "$(now_ms)" "ESC"
    expect_status 0 "ESC"
    log passed
    exit 0
fi

start_app WAYLAND_DISPLAY=velloran-e2e --fit --paced
greeting_over_output() {
    box_shown || return 1
    # Blue right up to the picture's edges, black bars beside it: the show covers the output.
    [[ $(pixel "$work/box.png" 140 500) == 0,0,200 && $(pixel "$work/box.png" 1460 500) == 0,0,200 &&
       $(pixel "$work/box.png" 60 500) == 0,0,0 && $(pixel "$work/box.png" 1540 500) == 0,0,0 ]]
}
wait_for 20 greeting_over_output || { app_ended && fail "the show ended: $(cat "$work/stderr")"; fail "no greeting over the compositor's output"; }
keys_to_compositor
xdotool key Return
screen0() { local c; c=$(in_picture) && [[ $c != *"(0,0,200)"* && $c == *"(255,0,0)"* ]]; }
wait_for 5 screen0 || fail "Return did not close the greeting, or screen 0 is not drawing"
xdotool key space
xdotool key space
screen2() { local c; c=$(in_picture) && [[ $c == *"(0,0,200)"* && $c == *"(255,0,0)"* ]]; }
wait_for 5 screen2 || fail "two keys did not bring up screen 2"
xdotool key Escape
await_exit 5 "$(now_ms)" "ESC"
expect_status 0 "ESC"
log passed
