#!/usr/bin/env bash
# The options that fit the show to a desktop of today, on a real X server (Xvfb):
#
#   desktops_e2e.sh VELLORAN CASE ARTEFACT_DIR [CLOSE_TOOL]
#
# CASE is one of
#   fit      1920x1080, --fit: the blue greeting inside the centred 1440x1080 area with black bars
#            beside it, the greeting box scaled with it and closed by a click on its OK, then
#            screen 0 drawn in that area; ESC: status 0
#   window   1920x1080, --window: an 800x600 window, not over the whole screen; screen 0 drawn
#            in it; the window manager's close request (CLOSE_TOOL) ends it with status 0; in a
#            second run, resized to 1000x600 it shows the picture between black bars, and ESC
#            ends it
#   paced    800x600, --paced: screen 0 uses a small part of a core (flat out it is all of one)
#   hidpi    3840x2160 with Xft.dpi 192 (the desktop's scale 2), --window: a 1600x1200 window,
#            the picture in it enlarged by whole pixels (every 2x2 block one colour); and with
#            GDK_SCALE=3 as well a 2400x1800 one; ESC: status 0
#   monitor-gone 1600x600 of two monitors that RandR's monitor objects make (xrandr
#            --setmonitor), --fit --monitor 1 on the right one: the right monitor removed
#            (xrandr --delmonitor) while the greeting is open, and in a second run while screen 0
#            draws, the show moves to the left one within 2 s, fitted to it, and draws there;
#            ESC: status 0
# Exit status 0 on success, 77 when a needed tool is missing, 1 on failure (a screenshot and
# the program's output are kept in ARTEFACT_DIR).
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

close_tool=${4:-}

# The mapped window named Velloran of exactly GEOMETRY's size (WxH), anywhere; sets found.
find_sized() {
    found=$(windows_named Velloran | awk -v size="$1" 'index($2, size "+") == 1 { print $1; exit }')
    [[ -n $found ]]
}

# Screen 0 in the picture: red of moon 1, no blue of the greeting left.
screen0_in() {  # screen0_in X0 Y0 X1 Y1 (the area the picture is shown in)
    screenshot "$work/now.png" || return 1
    local c
    c=$(convert "$work/now.png" -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" -format %c histogram:info:)
    [[ $c != *"(0,0,200)"* && $c == *"(255,0,0)"* ]]
}

expect_pixel() {  # expect_pixel FILE X Y R,G,B WHAT
    local p
    p=$(pixel "$1" "$2" "$3")
    [[ $p == "$4" ]] || fail "$5: pixel $2,$3 is $p, not $4"
}

# Processor time of the program in clock ticks (user + system).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }

case $case_name in
fit)
    start_xvfb 1920x1080
    start_app --fit
    wait_for 10 find_cover Velloran 1920x1080 || fail "no window \"Velloran\" covering the screen"
    main=$found
    park_pointer 1920 1080
    wait_for 10 box_shown || fail "no greeting box"
    cp "$work/box.png" "$work/greeting.png"
    # 800x600 at 1.8 times: x 240 to 1679, the whole height; the one-pixel black rim is two
    # pixels wide here.
    expect_pixel "$work/greeting.png" 239 540 0,0,0 "left bar"
    expect_pixel "$work/greeting.png" 1680 540 0,0,0 "right bar"
    expect_pixel "$work/greeting.png" 5 5 0,0,0 "left bar"
    expect_pixel "$work/greeting.png" 1914 1074 0,0,0 "right bar"
    expect_pixel "$work/greeting.png" 240 540 0,0,0 "the rim"
    expect_pixel "$work/greeting.png" 243 3 0,0,200 "inside the area"
    expect_pixel "$work/greeting.png" 1676 1076 0,0,200 "inside the area"
    expect_pixel "$work/greeting.png" 300 540 0,0,200 "inside the area"
    # The box is scaled with the screen: 1.8 times its width, and a click on its scaled OK
    # button reaches it.
    find_ok 1.8
    ((box_w > 1000)) || fail "the greeting box is $box_w pixels wide, not scaled"
    xdotool mousemove "$ok_x" "$ok_y" click 1 mousemove 1919 1079
    wait_for 5 box_gone || fail "a click on OK at $ok_x,$ok_y did not close the greeting"
    wait_for 5 screen0_in 240 0 1680 1080 || fail "screen 0 is not drawn in the centred area"
    expect_pixel "$work/now.png" 100 540 0,0,0 "left bar after the greeting"
    expect_pixel "$work/now.png" 1800 540 0,0,0 "right bar after the greeting"
    xdotool windowfocus "$main" key Escape
    wait_for 2 app_ended || fail "ESC did not end the program"
    expect_status 0
    ;;
window)
    start_xvfb 1920x1080
    for way in close escape; do
        [[ $way == close && ! -x $close_tool ]] && { log "no close helper: the close request is not tried"; continue; }
        start_app --window
        wait_for 10 find_sized 800x600 || fail "no 800x600 window \"Velloran\" ($(windows_named Velloran))"
        main=$found
        find_cover Velloran 1920x1080 && fail "a window covers the screen"
        wait_for 10 box_shown || fail "no greeting box"
        xdotool windowfocus "$main" key Return
        geometry=$(windows_named Velloran | awk -v id="$main" '$1 == id { print $2 }')
        IFS='x+' read -r w h x y <<<"$geometry"
        wait_for 5 screen0_in "$x" "$y" $((x + w)) $((y + h)) || fail "screen 0 is not drawn in the window"
        if [[ $way == close ]]; then
            "$close_tool" "$main" || fail "the close request could not be sent"
            wait_for 2 app_ended || fail "the close request did not end the program"
        else
            # Resized to 1000x600, the picture stays 800x600, in the middle, black beside it.
            xdotool windowsize "$main" 1000 600
            resized() { [[ $(windows_named Velloran | awk -v id="$main" '$1 == id { print $2 }') == 1000x600+* ]]; }
            wait_for 5 resized || fail "the window was not resized: $(windows_named Velloran)"
            geometry=$(windows_named Velloran | awk -v id="$main" '$1 == id { print $2 }')
            IFS='x+' read -r w h x y <<<"$geometry"
            bars_black() {
                screen0_in $((x + 100)) "$y" $((x + 900)) $((y + 600)) &&
                    [[ $(pixel "$work/now.png" $((x + 50)) $((y + 300))) == 0,0,0 &&
                       $(pixel "$work/now.png" $((x + 950)) $((y + 300))) == 0,0,0 ]]
            }
            wait_for 5 bars_black || fail "after the resize the picture is not centred between black bars"
            xdotool windowfocus "$main" key Escape
            wait_for 2 app_ended || fail "ESC did not end the program"
        fi
        expect_status 0
    done
    ;;
paced)
    start_xvfb 800x600
    start_app --paced
    wait_for 10 find_cover Velloran 800x600 || fail "no window \"Velloran\" covering the screen"
    main=$found
    wait_for 10 box_shown || fail "no greeting box"
    xdotool key Return
    wait_for 5 screen0_in 0 0 800 600 || fail "screen 0 is not drawing after the greeting"
    sleep 0.5
    hz=$(getconf CLK_TCK)
    t0=$(cpu_ticks) s0=$(now_ms)
    sleep 3
    t1=$(cpu_ticks) s1=$(now_ms)
    # Flat out a pass takes a whole core; paced, a small part of one. Half a core leaves room
    # for a loaded machine.
    percent=$(((t1 - t0) * 100000 / hz / (s1 - s0)))
    log "screen 0 paced: ${percent}% of a core"
    ((percent < 50)) || fail "screen 0 paced took ${percent}% of a core"
    xdotool windowfocus "$main" key Escape
    wait_for 2 app_ended || fail "ESC did not end the program"
    expect_status 0
    ;;
hidpi)
    start_xvfb 3840x2160
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192\n' ||
        fail "cannot set the desktop's resources"
    start_app --window
    wait_for 10 find_sized 1600x1200 || fail "no 1600x1200 window \"Velloran\" ($(windows_named Velloran))"
    main=$found
    wait_for 10 box_shown || fail "no greeting box"
    xdotool windowfocus "$main" key Return
    geometry=$(windows_named Velloran | awk -v id="$main" '$1 == id { print $2 }')
    IFS='x+' read -r w h x y <<<"$geometry"
    wait_for 5 screen0_in "$x" "$y" $((x + w)) $((y + h)) || fail "screen 0 is not drawn in the window"
    # Sharp: halving by point sampling and doubling again gives the same picture.
    convert "$work/now.png" -crop "${w}x${h}+$x+$y" +repage "$work/window.png"
    differ=$(convert "$work/window.png" -sample 50% -sample 200% "$work/window.png" -metric AE -compare -format '%[distortion]' info: 2>&1)
    [[ $differ == 0 ]] || fail "the picture is not enlarged by whole pixels: $differ pixels differ from 2x2 blocks"
    xdotool windowfocus "$main" key Escape
    wait_for 2 app_ended || fail "ESC did not end the program"
    expect_status 0
    start_app GDK_SCALE=3 --window
    wait_for 10 find_sized 2400x1800 || fail "GDK_SCALE=3: no 2400x1800 window ($(windows_named Velloran))"
    wait_for 10 box_shown || fail "GDK_SCALE=3: no greeting box"
    xdotool windowfocus "$found" key Escape key Escape
    wait_for 5 app_ended || fail "ESC did not end the program"
    expect_status 0
    ;;
monitor-gone)
    need_tools xrandr
    start_xvfb 1600x600
    for when in greeting drawing; do
        # The left one takes the output, whose own monitor over both goes then.
        xrandr --setmonitor left 800/211x600/159+0+0 screen >/dev/null &&
            xrandr --setmonitor right 800/211x600/159+800+0 none >/dev/null ||
            fail "cannot make the monitors"
        start_app --fit --monitor 1
        on_right() { windows_named Velloran | grep -q ' 800x600+800+0$'; }
        wait_for 10 on_right || fail "no window over the right monitor ($(windows_named Velloran))"
        wait_for 10 box_shown || fail "no greeting box"
        if [[ $when == drawing ]]; then
            xdotool key Return
            wait_for 5 screen0_in 800 0 1600 600 || fail "screen 0 is not drawing on the right"
        fi
        xrandr --delmonitor right >/dev/null || fail "cannot remove the right monitor"
        on_left() { windows_named Velloran | grep -q ' 800x600+0+0$'; }
        # xrandr has ended: the server has taken the monitor away and said so.
        within 2 on_left || fail "$when: the show did not move to the left monitor within" \
            "$((2 * slowdown)) s ($(windows_named Velloran))"
        if [[ $when == drawing ]]; then
            wait_for 5 screen0_in 0 0 800 600 || fail "screen 0 is not drawn on the left monitor"
        else
            left_box() { box_shown && [[ $(convert "$work/box.png" -crop 800x600+0+0 -format %c histogram:info:) == *"(212,208,200)"* ]]; }
            wait_for 5 left_box || fail "the greeting is not shown on the left monitor"
            xdotool key Return
        fi
        xdotool key Escape
        wait_for 2 app_ended || fail "$when: ESC did not end the program"
        expect_status 0
        xrandr --delmonitor left >/dev/null || fail "cannot remove the left monitor"
    done
    ;;
*)
    log "unknown case"
    exit 2
    ;;
esac
log passed
