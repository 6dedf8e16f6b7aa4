#!/usr/bin/env bash
# What the desktop can do to the show, on a real X server (Xvfb): no server, a server that dies,
# a window manager's close, signals, ESC during the slow screens, a storm of real key presses,
# and one run watched by valgrind's memcheck.
#
#   faults_e2e.sh VELLORAN CASE ARTEFACT_DIR [TOOL...]
#
# CASE is one of
#   no-display-unset     DISPLAY unset: one line on stderr, status 1, within a second
#   no-display-absent    DISPLAY names a server that is not there: the same
#   server-killed        the X server killed while screen 0 draws: the program ends within 2 s,
#                        status 1 to 125 (no signal, no core), one line on stderr that says so
#   server-killed-asleep the same while screen 7 sleeps its second
#   server-killed-box    the same while the greeting box is open
#   wm-close             a window manager's close request (WM_DELETE_WINDOW) while drawing:
#                        status 0 within 2 s; TOOL is the helper that sends it
#   sigint               SIGINT with the greeting open, then while drawing: the window gone and
#                        the program ended by SIGINT (status 130) within 2 s
#   sigterm-asleep       SIGTERM while screen 7 sleeps: ended by SIGTERM (status 143) right after
#                        the call
#   esc-asleep           ESC while screen 7 sleeps: status 0 right after the call
#   esc-bubbles          ESC while screen 4 draws: status 0 within 2 s
#   key-storm            402 keys at once through xdotool: the show lands on screen 2 (two
#                        balls), keeps drawing, and ESC ends it within 2 s
#   memcheck             TOOL... is a memcheck command line; greeting, every screen for two
#                        seconds, ESC: status 0 (memcheck found nothing), nothing on stderr
# Every timing is printed ("figure: ..."). Exit status 0 on success, 77 when a needed tool is
# missing (CTest reports a skip), 1 on failure; failures leave a screenshot, the window tree
# and the program's output in ARTEFACT_DIR.
set -u

here=$(cd "$(dirname "$0")" && pwd)
# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

shift 3
tool=("$@")
status=

# Screen 2 alone: black, the red ball and the blue ball, nothing else.
two_balls() {
    screenshot "$work/now.png" || return 1
    local c
    c=$(colours "$work/now.png")
    [[ $(wc -l <<<"$c") == 3 && $c == *"(0,0,0)"* && $c == *"(255,0,0)"* && $c == *"(0,0,200)"* ]]
}

# Screen 7's grid: black gaps at the left margin, between columns and along the bottom, colour
# inside the first, a middle and the last square.
mosaic() {
    screenshot "$work/now.png" || return 1
    local p
    for p in "2 10" "27 10" "400 597"; do [[ $(pixel "$work/now.png" $p) == 0,0,0 ]] || return 1; done
    for p in "15 10" "415 310" "790 585"; do [[ $(pixel "$work/now.png" $p) != 0,0,0 ]] || return 1; done
}

# The bubbles: thousands of colours soon after screen 4 comes up (the screens before it show a
# few hundred at most in the same time).
bubbles() {
    screenshot "$work/now.png" || return 1
    (($(convert "$work/now.png" -format %k info:) > 1000))
}

screen_hash() { xwd -root -silent | convert xwd:- -format %# info:; }  # of the pixels: xwd's padding varies

# Waits for screen 7 to show a new grid: its next call then starts with a second's sleep. Sets
# grid_ms to a moment no later than the change (the start of the last look that missed it).
await_new_grid() {
    local before now deadline=$(($(now_ms) + 5000 * patience))
    grid_ms=$(now_ms)  # no later than a change that the first look already sees
    before=$(screen_hash)
    for (( ; ; )); do
        now=$(now_ms)
        [[ $(screen_hash) != "$before" ]] && break
        ((now >= deadline)) && fail "screen 7 did not paint a new grid"
        grid_ms=$now
    done
}

# ESC or a signal during screen 7's sleep: the program ends once the call has slept its second
# and painted, not before and not much later (half a second for the painting and the end, which
# the sanitizers slow; the sleep they do not).
expect_after_the_call() {  # expect_after_the_call WHAT
    local since_grid=$(($(now_ms) - grid_ms))
    figure "$1: ended at most $since_grid ms after its call began"
    ((since_grid >= 1000)) || fail "$1: ended before the call's second was over"
    ((elapsed <= 1000 + 500 * slowdown)) || fail "$1: took $elapsed ms"
}

cover_or_ended() { find_cover || app_ended; }
box_or_ended() { box_shown || app_ended; }

greet() {  # greet [SECONDS]: answers the greeting; sets main to the main window's id
    wait_for "${1:-10}" cover_or_ended && ! app_ended || fail "no window \"Velloran\" covering the screen"
    main=$found
    wait_for "${1:-10}" box_or_ended && ! app_ended || fail "no greeting box on the screen"
    xdotool key Return
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after the greeting"
}

keys() {  # keys N [KEY]: N presses of KEY (space) to the main window, as fast as xdotool goes
    local list=() i
    for ((i = 0; i < $1; ++i)); do list+=("${2:-space}"); done
    xdotool windowfocus "$main" key --delay 0 "${list[@]}"
}

to_mosaic() {
    keys 7
    wait_for 5 mosaic || fail "no grid of screen 7 after seven keys"
}

# Under LeakSanitizer the one leak that SDL's probe for a display leaves in D-Bus is
# suppressed (lsan.supp); anything of ours would still be reported, and fail the case.
no_display() {  # no_display WHAT ENV...: the program without a server to talk to
    local what=$1 start
    shift
    start=$(now_ms)
    (cd "$work" &&
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0" \
        exec env -u WAYLAND_DISPLAY "$@" timeout 10 "$velloran" >"$work/stdout" 2>"$work/stderr")
    status=$?
    elapsed=$(($(now_ms) - start))
    figure "$what: status $status after $elapsed ms"
    expect_status 1 "$what"
    # No server is an answer at once: well inside the 10 s a silent server is given, whatever
    # else the machine is doing.
    ((elapsed < 5000)) || fail "$what: took $elapsed ms"
    [[ ! -s $work/stdout ]] || fail "$what: output on stdout"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "$what: stderr is not one line: $(cat "$work/stderr")"
    grep -q '^velloran: cannot open the display[: ]' "$work/stderr" ||
        fail "$what: stderr does not say so: $(cat "$work/stderr")"
    log "$what: $(cat "$work/stderr")"
}

server_killed() {  # server_killed WHAT: kills Xvfb, checks how the program ends
    local start display=$DISPLAY
    start=$(now_ms)
    kill_xvfb
    await_exit 2 "$start" "$1"
    ((status >= 1 && status <= 125)) || fail "$1: exit status $status (a signal or no failure)"
    [[ -z $(find "$work" -maxdepth 1 -name 'core*') ]] || fail "$1: a core file was left"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "$1: stderr is not one line: $(cat "$work/stderr")"
    # The same line whether a read or a write of the program's noticed first.
    grep -qx "velloran: lost the connection to the display $display" "$work/stderr" ||
        fail "$1: stderr does not say so: $(cat "$work/stderr")"
    log "$1: stderr: $(cat "$work/stderr")"
}

case $case_name in
no-display-unset)
    no_display "DISPLAY unset" -u DISPLAY
    ;;
no-display-absent)
    claim_display 90
    no_display "DISPLAY=:$claimed, no such server" DISPLAY=":$claimed"
    ;;
server-killed)
    start_xvfb
    start_app
    greet
    sleep 0.5
    server_killed "server killed while screen 0 draws"
    ;;
server-killed-asleep)
    start_xvfb
    start_app
    greet
    to_mosaic
    await_new_grid
    server_killed "server killed while screen 7 sleeps"
    ;;
server-killed-box)
    start_xvfb
    start_app
    wait_for 10 box_or_ended && ! app_ended || fail "no greeting box on the screen"
    sleep 0.3
    server_killed "server killed with the greeting open"
    ;;
wm-close)
    [[ -x ${tool[0]:-} ]] || { log "skipped: no helper to send WM_DELETE_WINDOW"; exit 77; }
    start_xvfb
    start_app
    greet
    sleep 0.5
    "${tool[0]}" "$main" || fail "the close request could not be sent"
    start=$(now_ms)  # the helper has ended: the server has the request
    await_exit 2 "$start" "close request while drawing"
    expect_status 0 "close request"
    expect_quiet "close request"
    wait_for 2 no_window || fail "a window outlived the program: $(windows_named Velloran)"
    ;;
sigint)
    start_xvfb
    start_app
    wait_for 10 box_shown || fail "no greeting box on the screen"
    start=$(now_ms)
    kill -INT "$app_pid"
    await_exit 2 "$start" "SIGINT with the greeting open"
    expect_status 130 "SIGINT with the greeting open"
    wait_for 2 no_window || fail "a window outlived the program: $(windows_named Velloran)"

    start_app
    greet
    sleep 0.5
    start=$(now_ms)
    kill -INT "$app_pid"
    await_exit 2 "$start" "SIGINT while drawing"
    expect_status 130 "SIGINT while drawing"
    expect_quiet "SIGINT while drawing"
    ;;
sigterm-asleep)
    start_xvfb
    start_app
    greet
    to_mosaic
    await_new_grid
    start=$(now_ms)
    kill -TERM "$app_pid"
    await_exit 3 "$start" "SIGTERM while screen 7 sleeps"
    expect_status 143 "SIGTERM while screen 7 sleeps"
    expect_after_the_call "SIGTERM while screen 7 sleeps"
    ;;
esc-asleep)
    start_xvfb
    start_app
    greet
    to_mosaic
    await_new_grid
    xdotool windowfocus "$main" key Escape
    start=$(now_ms)  # xdotool has ended: the server has the key
    await_exit 3 "$start" "ESC while screen 7 sleeps"
    expect_status 0 "ESC while screen 7 sleeps"
    expect_after_the_call "ESC while screen 7 sleeps"
    ;;
esc-bubbles)
    start_xvfb
    start_app
    greet
    keys 4
    wait_for 10 bubbles || fail "no bubbles after four keys"
    xdotool windowfocus "$main" key Escape
    start=$(now_ms)
    await_exit 2 "$start" "ESC while screen 4 draws"
    expect_status 0 "ESC while screen 4 draws"
    ;;
key-storm)
    start_xvfb
    start_app
    greet
    start=$(now_ms)
    keys 402 a  # fifty rounds of the eight screens, then two more
    figure "402 keys sent in $(($(now_ms) - start)) ms"
    wait_for 30 two_balls || fail "not on screen 2 after 402 keys"
    figure "on screen 2 $(($(now_ms) - start)) ms after the first key"
    cp "$work/now.png" "$work/first.png"
    sleep 1
    two_balls || fail "left screen 2 without a key"
    cmp -s "$work/now.png" "$work/first.png" && fail "screen 2 stopped moving"
    xdotool windowfocus "$main" key Escape
    start=$(now_ms)
    await_exit 2 "$start" "ESC after the storm"
    expect_status 0 "ESC after the storm"
    ;;
memcheck)
    ((${#tool[@]} > 0)) || { log "skipped: no memcheck command"; exit 77; }
    start_xvfb
    run_under=("${tool[@]}" --log-file="$work/memcheck.%p.log")
    start_app
    greet 60
    for _ in 1 2 3 4 5 6 7; do
        sleep 2
        xdotool windowfocus "$main" key space
    done
    wait_for 20 mosaic || fail "no grid of screen 7 under memcheck"
    sleep 1
    start=$(now_ms)
    xdotool windowfocus "$main" key Escape
    await_exit 60 "$start" "ESC under memcheck"
    # One log per process: the program's, and those of any children the libraries fork.
    for f in "$work"/memcheck.*.log; do
        f=${f##*/memcheck.}
        figure "memcheck of process ${f%.log}" \
            "($(grep -m1 -o 'Parent PID: .*' "$work/memcheck.$f")):" \
            "$(grep -m1 -o 'ERROR SUMMARY: .*' "$work/memcheck.$f");" \
            "$(grep -m1 -o 'definitely lost: .*' "$work/memcheck.$f");" \
            "$(grep -m1 -o 'suppressed: [0-9,]* bytes.*' "$work/memcheck.$f") of leaks suppressed"
    done
    expect_status 0 "the run under memcheck"
    expect_quiet "the run under memcheck"
    ;;
*)
    log "unknown case"
    exit 2
    ;;
esac
log passed
