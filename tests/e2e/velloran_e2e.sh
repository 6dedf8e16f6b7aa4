#!/usr/bin/env bash
# The show on a real X server (Xvfb), driven like a person would: real key presses through
# xdotool, real screenshots through xwd.
#
#   velloran_e2e.sh VELLORAN CASE ARTEFACT_DIR
#
# No window is focused and the pointer stays in a corner: the boxes are part of the show's own
# window and have the keyboard from the moment they show.
#
# CASE is one of
#   greeting          800x600: window over the screen, greeting box, Return, screen 0, ESC
#   greeting-space    the greeting closes with Space and screen 0 starts
#   greeting-escape   Escape in the greeting is its OK: screen 0 starts, the show goes on
#   box-input         keys and clicks beside the OK button go nowhere while the greeting is open;
#                     a click on OK closes it and screen 0 (not a later one) starts
#   keys              800x600: after the greeting keys step to the sprite screen (slow passes,
#                     sleeps), which is drawn; a further key, then ESC still ends it within 2 s
#   wrong-resolution  1024x768: the "Wrong Resolution" box with its error icon, Return, the
#                     program ends with status 1 and one line on stderr that names --fit
#   sigterm           SIGTERM with the greeting open, and again while drawing: the window
#                     gone, then the program ended by SIGTERM (status 143)
#   no-display        no X server: one line on stderr, status 1
# Exit status 0 on success, 77 when a needed tool is missing (CTest reports a skip), 1 on
# failure; failures leave a screenshot and the program's output in ARTEFACT_DIR.
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

# The greeting is up over the blue screen; the pointer is parked first.
await_greeting() {
    park_pointer 800 600
    wait_for 10 find_cover Velloran 800x600 || fail "no window \"Velloran\" covering the screen"
    main=$found
    wait_for 10 box_shown || fail "no greeting box on the screen"
    # The information icon's blue.
    [[ $(colours "$work/box.png") == *"(60,124,220)"* ]] || fail "the greeting shows no information icon"
}

# KEY closes the greeting; screen 0 draws and the program goes on.
close_greeting_with() {
    xdotool key "$1"
    wait_for 5 box_gone || fail "$1 did not close the greeting"
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing on a cleared screen after $1"
    sleep 0.3
    app_ended && fail "the program ended after $1 in the greeting"
}

end_with_escape() {
    xdotool key Escape
    within 2 app_ended || fail "ESC did not end the program within $((2 * slowdown)) s"
    expect_status 0
}

case $case_name in
greeting)
    start_xvfb 800x600
    start_app
    await_greeting
    # Behind the box the screen is blue with a black edge.
    [[ $(pixel "$work/box.png" 20 20) == 0,0,200 ]] ||
        fail "behind the greeting the screen is $(pixel "$work/box.png" 20 20), not blue"
    [[ $(pixel "$work/box.png" 0 0) == 0,0,0 ]] || fail "no black edge at the top left"
    [[ $(pixel "$work/box.png" 799 599) == 0,0,0 ]] || fail "no black edge at the bottom right"
    close_greeting_with Return
    end_with_escape
    ;;
greeting-space)
    start_xvfb 800x600
    start_app
    await_greeting
    close_greeting_with space
    end_with_escape
    ;;
greeting-escape)
    start_xvfb 800x600
    start_app
    await_greeting
    close_greeting_with Escape
    end_with_escape
    ;;
box-input)
    start_xvfb 800x600
    start_app
    await_greeting
    find_ok
    log "OK at $ok_x,$ok_y"
    # Three keys would bring up screen 3 if they reached the show; clicks outside the box, on
    # its text and just beside the button.
    xdotool key a b c
    xdotool mousemove 30 30 click 1 mousemove 400 "$((ok_y - 60))" click 1 \
        mousemove "$((ok_x - 45))" "$ok_y" click 1 mousemove 799 599
    sleep 1
    box_shown || fail "the greeting closed without its OK"
    app_ended && fail "the program ended with the greeting open"
    xdotool mousemove "$ok_x" "$ok_y" click 1 mousemove 799 599
    wait_for 5 box_gone || fail "a click on OK at $ok_x,$ok_y did not close the greeting"
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after OK (the keys went through?)"
    end_with_escape
    ;;
keys)
    start_xvfb 800x600
    start_app
    await_greeting
    xdotool key Return
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after the greeting"
    for _ in 1 2 3 4 5; do xdotool windowfocus "$main" key space; done
    # The pictures bring hundreds of colours; the screens before them a few dozen at most.
    pictures() { screenshot "$work/now.png" && (($(convert "$work/now.png" -format %k info:) > 200)); }
    wait_for 5 pictures || fail "no pictures drawn on screen 5"
    sleep 0.5
    xdotool windowfocus "$main" key space
    sleep 0.5
    xdotool windowfocus "$main" key Escape
    within 2 app_ended || fail "ESC did not end the program within $((2 * slowdown)) s"
    expect_status 0
    ;;
wrong-resolution)
    start_xvfb 1024x768
    park_pointer 1024 768
    start_app
    wait_for 10 find_cover Velloran 1024x768 || fail "no window \"Velloran\" covering the 1024x768 screen"
    wait_for 10 box_shown || fail "no box on the 1024x768 screen"
    [[ $(colours "$work/box.png") == *"(224,52,52)"* ]] || fail "the box shows no error icon"
    [[ $(pixel "$work/box.png" 20 20) == 0,0,200 ]] ||
        fail "behind the box the screen is $(pixel "$work/box.png" 20 20), not blue"
    app_ended && fail "the program ended with the box open"
    [[ ! -s $work/stderr ]] || fail "the terminal heard something before the box closed: $(cat "$work/stderr")"
    xdotool key Return
    wait_for 5 app_ended || fail "the program did not end after Return in the box"
    # Nothing could be shown: a failure, and the terminal says what would help.
    expect_status 1
    [[ $(cat "$work/stderr") == "velloran: the screen is 1024x768 and the show needs 800x600; velloran --fit shows it scaled" ]] ||
        fail "stderr: $(cat "$work/stderr")"
    ;;
sigterm)
    start_xvfb 800x600
    park_pointer 800 600
    start_app
    wait_for 10 box_shown || fail "no greeting box on the screen"
    kill -TERM "$app_pid"
    wait_for 2 app_ended || fail "SIGTERM with the box open did not end the program"
    expect_status 143
    wait_for 2 no_window || fail "a window outlived the program: $(windows_named Velloran)"

    start_app
    wait_for 10 box_shown || fail "no greeting box on the screen the second time"
    xdotool key Return
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after the greeting"
    kill -TERM "$app_pid"
    wait_for 2 app_ended || fail "SIGTERM while drawing did not end the program"
    expect_status 143
    ;;
no-display)
    unset DISPLAY WAYLAND_DISPLAY
    start_app
    wait_for 10 app_ended || fail "the program did not end without a display"
    expect_status 1
    [[ ! -s $work/stdout ]] || fail "output on stdout"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "stderr is not exactly one line: $(cat "$work/stderr")"
    grep -q '^velloran: cannot open the display: .' "$work/stderr" ||
        fail "stderr does not say so: $(cat "$work/stderr")"
    ;;
*)
    log "unknown case"
    exit 2
    ;;
esac
log passed
