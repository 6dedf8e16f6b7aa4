#!/usr/bin/env bash
# The show under real window managers with their panels, in a 1920x1080 Xvfb:
#
#   wm_e2e.sh VELLORAN CASE ARTEFACT_DIR
#
# CASE is WM-MODE, WM one of
#   xfwm4    xfwm4 with xfce4-panel (on a session bus of its own)
#   icewm    IceWM with its taskbar
#   mutter   GNOME's window manager and compositor (mutter --x11 --replace, on a session bus of
#            its own), no panel
# and MODE one of
#   fit      --fit: the window at +0+0 over the whole screen in the full-screen state, not one
#            pixel of the panels left; Return closes the greeting and screen 0 draws; Alt+Enter
#            makes it a framed 800x600 window out of the full-screen state, its picture filling
#            it, and F11 full screen again; ESC: 0
#   bare     no option: the same cover with the Wrong Resolution box; Return ends it with 1
#   window   --window: a framed 800x600 window; F11 makes it full screen over the panels,
#            Alt+Enter makes it a window again, of the size and at the place it had, out of the
#            full-screen state and its picture filling it; ESC: 0
#   monitors two monitors that RandR's monitor objects make of the one output, side by side
#            (xrandr --setmonitor), --fit --monitor 1: the window in the full-screen state over
#            the right one exactly, the greeting in it; ESC twice: 0 (not for xfwm4, which
#            places such a window on the first monitor by its own rules, full screen or not)
# No key is sent to a window by id: the window manager's focus takes them to the show. Every
# window of the show has a TrueColor visual.
# Exit status 0 on success, 77 when the window manager or a tool is missing, 1 on failure (a
# screenshot, the window tree and the program's output are kept in ARTEFACT_DIR).
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

helper_pids=()

# The window manager, its panel and the session bus go before the server.
on_cleanup() { end_processes "${helper_pids[@]}"; }

wm=${case_name%-*}
mode=${case_name#*-}
case $wm in
xfwm4) need_tools xfwm4 xfce4-panel dbus-daemon xprop; panel_name=xfce4-panel ;;
icewm) need_tools icewm xprop; panel_name=TaskBar ;;
mutter) need_tools mutter dbus-daemon xprop; panel_name= ;;
*) log "unknown window manager"; exit 2 ;;
esac
[[ $mode == fit || $mode == bare || $mode == window || $mode == monitors ]] ||
    { log "unknown case"; exit 2; }
[[ $mode == monitors ]] && need_tools xrandr

# Mapped windows named NAME with their size and place on the screen (not in a frame):
# "ID WIDTHxHEIGHT+X+Y" per line.
placed_named() {
    xwininfo -root -tree 2>/dev/null |
        awk -v name=" \"$1\": " 'index($0, name) {
                size = ""
                for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, s, "[+-]"); size = s[1] }
                if (size != "") print $1, size $NF
            }' |
        while read -r id geometry; do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id $geometry"
        done
}

# The panels' windows larger than a few pixels, as much of each as is on the screen (a panel
# that hides itself moves off it).
panels() {
    placed_named "$panel_name" | awk '{
            split($2, g, "[x+]")
            x0 = g[3]; y0 = g[4]; x1 = x0 + g[1]; y1 = y0 + g[2]
            if (x0 < 0) x0 = 0
            if (y0 < 0) y0 = 0
            if (x1 > 1920) x1 = 1920
            if (y1 > 1080) y1 = 1080
            if (x1 - x0 > 8 && y1 - y0 > 8) printf "%dx%d+%d+%d\n", x1 - x0, y1 - y0, x0, y0
        }'
}

# Whether any panel pixel shows in screenshot FILE: a pixel of a panel's area that is neither
# black nor blue on the desktop without the show (desk.png) and still the same in FILE.
panel_visible() {  # panel_visible FILE
    local g same
    for g in $(panels); do
        convert "$work/desk.png" -crop "$g" +repage -fill black -opaque 'rgb(0,0,200)' \
            -fill white +opaque black "$work/panel-mask.png" &&
            convert "$work/desk.png" "$1" -crop "$g" +repage -compose difference -composite \
                -threshold 0 -negate "$work/same.png" || return 0
        same=$(convert "$work/panel-mask.png" "$work/same.png" -compose multiply -composite \
            -format '%[fx:round(mean*w*h)]' info:)
        ((same > 0)) && return 0
    done
    return 1
}

session_bus() {
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid" ||
        fail "no session bus"
    helper_pids+=("$(cat "$work/bus.pid")")
    export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_session() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
    mkdir -p "$XDG_CONFIG_HOME"
    if [[ $wm == xfwm4 ]]; then
        session_bus  # xfce4-panel needs one (xfconf)
        xfwm4 --compositor=off >"$work/wm.log" 2>&1 &
        helper_pids+=($!)
        wait_for 10 wm_running || fail "xfwm4 did not start"
        xfce4-panel >"$work/panel.log" 2>&1 &
        helper_pids+=($!)
    elif [[ $wm == mutter ]]; then
        session_bus
        export XDG_RUNTIME_DIR=$work/run
        install -d -m 700 "$XDG_RUNTIME_DIR"
        mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 &
        helper_pids+=($!)
        wait_for 20 wm_running || fail "mutter did not start"
        return
    else
        export DBUS_SESSION_BUS_ADDRESS=disabled:
        icewm >"$work/wm.log" 2>&1 &
        helper_pids+=($!)
    fi
    panel_shows() { [[ -n $(panels) ]] && screenshot "$work/desk.png" && panel_visible "$work/desk.png"; }
    wait_for 20 panel_shows || fail "the $panel_name panel does not show"
}

# The show's window at GEOMETRY (+0+0 over the whole screen unless given), in the full-screen
# state; sets found.
full_screen() {  # full_screen [GEOMETRY]
    found=$(placed_named Velloran | awk -v g="${1:-1920x1080+0+0}" '$2 == g { print $1; exit }')
    [[ -n $found ]] && xprop -id "$found" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}

# The show's window of SIZE, not full screen, with the window manager's frame; sets found.
framed() {  # framed SIZE
    found=$(placed_named Velloran | awk -v s="$1" 'index($2, s "+") == 1 { print $1; exit }')
    [[ -n $found ]] && ! xprop -id "$found" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
        [[ $(xwininfo -id "$found" | awk '/Absolute upper-left Y/ { print $NF }') -gt 0 ]]
}

covered() { screenshot "$work/now.png" && ! panel_visible "$work/now.png"; }

if [[ $wm == mutter ]]; then
    # mutter composites the screen, on Xvfb with Mesa's software renderer, and now and then
    # leaves its picture of it stale or white for seconds (the show's own build of before did
    # the same): what the show draws is read from its window instead.
    screenshot() {  # screenshot FILE
        local id
        id=$(placed_named Velloran | awk '{ print $1; exit }')
        [[ -n $id ]] && xwd -id "$id" -silent 2>/dev/null | convert xwd:- png:"$1" 2>/dev/null
    }
fi

# The show's picture fills window ID (read from the window itself, not through a compositor):
# what is not black reaches within 40 pixels of each of its edges (screen 0's corner moons), and
# the greeting's blue is gone.
picture_fills() {  # picture_fills ID
    local size box w h bw bh bx by
    xwd -id "$1" -silent 2>/dev/null | convert xwd:- png:"$work/window.png" 2>/dev/null || return 1
    size=$(convert "$work/window.png" -format '%wx%h' info:)
    box=$(convert "$work/window.png" -fuzz 10% -fill black -opaque 'rgb(0,0,200)' -format '%@' info:)
    IFS=x read -r w h <<<"$size"
    IFS='x+' read -r bw bh bx by <<<"$box"
    [[ -n $bw ]] && ((bx < 40 && by < 40 && bx + bw > w - 40 && by + bh > h - 40)) &&
        [[ $(convert "$work/window.png" -format %c histogram:info:) != *"(0,0,200)"* ]]
}

true_colour() {
    local id
    for id in $(placed_named Velloran | awk '{ print $1 }'); do
        xwininfo -id "$id" | grep -q 'Visual Class: TrueColor' ||
            fail "window $id has no TrueColor visual: $(xwininfo -id "$id" | grep 'Visual Class')"
    done
}

screen0_drawing_fit() {  # red of moon 1 in the centred 1440x1080 area, no blue of the greeting
    screenshot "$work/now.png" || return 1
    local c
    c=$(convert "$work/now.png" -crop 1440x1080+240+0 -format %c histogram:info:)
    [[ $c != *"(0,0,200)"* && $c == *"(255,0,0)"* ]]
}

start_xvfb 1920x1080
if [[ $mode == monitors ]]; then
    # The left one takes the output, whose own monitor over both goes then.
    xrandr --setmonitor left 960/254x1080/286+0+0 screen >/dev/null &&
        xrandr --setmonitor right 960/254x1080/286+960+0 none >/dev/null ||
        fail "cannot make the monitors"
fi
start_session
park_pointer 1920 1080

case $mode in
fit)
    start_app --fit
    wait_for 10 full_screen || fail "no full-screen window over the screen ($(placed_named Velloran))"
    wait_for 10 box_shown || fail "no greeting box"
    wait_for 5 covered || fail "the panel shows beside the show"
    true_colour
    xdotool key Return
    wait_for 5 screen0_drawing_fit || fail "Return did not reach the show: screen 0 is not drawing"
    covered || fail "the panel shows over screen 0"
    xdotool key alt+Return
    wait_for 5 framed 800x600 || fail "Alt+Enter did not make it a window ($(placed_named Velloran))"
    wait_for 5 picture_fills "$found" || fail "the picture does not fill the 800x600 window"
    xdotool key F11
    wait_for 5 full_screen || fail "F11 did not make the window full screen again ($(placed_named Velloran))"
    xdotool key Escape
    await_exit 5 "$(now_ms)" "ESC"
    expect_status 0 "ESC"
    ;;
bare)
    start_app
    wait_for 10 full_screen || fail "no full-screen window over the screen ($(placed_named Velloran))"
    wait_for 10 box_shown || fail "no Wrong Resolution box"
    wait_for 5 covered || fail "the panel shows beside the show"
    true_colour
    xdotool key Return
    await_exit 5 "$(now_ms)" "Return in the Wrong Resolution box"
    expect_status 1 "the Wrong Resolution box"
    ;;
window)
    start_app --window
    wait_for 10 framed 800x600 || fail "no framed 800x600 window ($(placed_named Velloran))"
    wait_for 10 box_shown || fail "no greeting box"
    true_colour
    xdotool key Return
    wait_for 5 box_gone || fail "Return did not reach the show"
    # Beside an ordinary window the panel shows (and the check sees it).
    [[ -n $panel_name ]] && covered && fail "no panel pixel shows beside the 800x600 window"
    before=$(placed_named Velloran | awk '{ print $2; exit }')
    xdotool key F11
    wait_for 5 full_screen || fail "F11 did not make the window full screen ($(placed_named Velloran))"
    wait_for 5 covered || fail "the panel shows over the full-screen window"
    xdotool key alt+Return
    wait_for 5 framed 800x600 || fail "Alt+Enter did not make it a window again ($(placed_named Velloran))"
    back() { [[ $(placed_named Velloran | awk '{ print $2; exit }') == "$before" ]]; }
    wait_for 5 back || fail "the window came back at $(placed_named Velloran | awk '{ print $2 }'), not $before"
    wait_for 5 picture_fills "$found" || fail "the picture does not fill the window after Alt+Enter"
    true_colour
    xdotool key Escape
    await_exit 5 "$(now_ms)" "ESC"
    expect_status 0 "ESC"
    ;;
monitors)
    start_app --fit --monitor 1
    wait_for 10 full_screen 960x1080+960+0 ||
        fail "no full-screen window over the right monitor ($(placed_named Velloran))"
    wait_for 10 box_shown || fail "no greeting box"
    xdotool key Escape
    wait_for 5 box_gone || fail "Escape did not reach the show"
    xdotool key Escape
    await_exit 5 "$(now_ms)" "ESC"
    expect_status 0 "ESC"
    ;;
esac
log passed
