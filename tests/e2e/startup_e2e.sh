#!/usr/bin/env bash
# The show's start-up against odd X servers and odd processes, on a real X server (Xvfb).
#
#   startup_e2e.sh VELLORAN CASE ARTEFACT_DIR
#
# CASE is one of
#   stopped-sigterm   the server stopped (kill -STOP) while the program connects; SIGTERM ends
#                     it at once, status 143
#   stopped-sigint    the same with SIGINT, status 130
#   stopped-timeout   the server stays stopped: the program gives up by itself with "the display
#                     :N does not answer", status 1
#   closed-fds        descriptors 0, 1 and 2 closed and SDL's event logging on: the greeting,
#                     screen 0, and ESC ends the show with status 0
#   out-of-memory     too little address space (ulimit -v): "velloran: out of memory", status 1,
#                     no core and no window left
#   x-screen          DISPLAY=:N.1 on a server with two screens: the show and its size check
#                     use screen 1 (800x600 there and 1024x768 on screen 0: the greeting; sizes
#                     swapped: "Wrong Resolution", and with --fit the greeting)
#   heads             a server with two heads (Xinerama, 800x600 and 1024x768): by default the
#                     show covers the first one and its size check passes; --monitor 1 covers
#                     the second and its size check refuses it, --fit and --window show the
#                     800x600 screen there; --monitor 2 is refused, as the server has no third
#                     head
#   x-display         two servers, DISPLAY naming a 1024x768 one: --display names the other
#                     (800x600), and the show greets there and nothing shows on DISPLAY's; the
#                     hacks' spelling -display does the same
#   test-displays     the suite's servers kept to VELLORAN_TEST_DISPLAYS (the run's, or 600-649):
#                     two servers and a number with no server each take their own number of the
#                     range, held by a lock file of the script's, and the show greets there
#   refused-*         a connection that fails, each with its one line naming the display and the
#                     cause, status 1: refused-garbage (DISPLAY is no display name),
#                     refused-dead-socket (a socket with no server behind it), refused-auth (the
#                     server wants a cookie), refused-fd-limit (ulimit -n 5), refused-8-bit
#                     (an 8-bit server), refused-screen (DISPLAY names a screen the server has
#                     not got), refused-driver (SDL_VIDEODRIVER names no driver SDL has)
# Exit status 0 on success, 77 when a needed tool is missing (CTest reports a skip), 1 on
# failure; failures leave a screenshot, the window tree and the program's output in
# ARTEFACT_DIR.
set -u

here=$(cd "$(dirname "$0")" && pwd)
# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

status=
dead_socket=
other_xvfb_pid=

on_cleanup() {
    [[ -n $dead_socket ]] && rm -f "$dead_socket"
    if [[ -n $other_xvfb_pid ]]; then end_processes "$other_xvfb_pid"; fi
}

# Waits at most SECONDS (times slowdown) for the program to end; sets status.
await_end() {  # await_end SECONDS WHAT
    within "$1" app_ended || fail "$2: the program did not end within $(($1 * slowdown)) s"
    wait "$app_pid"
    status=$?
    app_pid=
    figure "$2: status $status"
}

# Exactly one line on stderr, nothing on stdout, no core file.
expect_one_line() {  # expect_one_line WHAT
    [[ ! -s $work/stdout ]] || fail "$1: output on stdout: $(cat "$work/stdout")"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "$1: stderr is not one line: $(cat "$work/stderr")"
    [[ -z $(find "$work" -maxdepth 1 -name 'core*') ]] || fail "$1: a core file was left"
    log "$1: $(cat "$work/stderr")"
}

expect_line() {  # expect_line WHAT GREP_PATTERN: the one line, and what it says
    expect_one_line "$1"
    grep -Eq "$2" "$work/stderr" || fail "$1: stderr does not match '$2': $(cat "$work/stderr")"
}


# The mapped window named Velloran with exactly GEOMETRY (WxH+X+Y); sets found.
find_window_at() {
    found=$(windows_named Velloran | awk -v g="$1" '$2 == g { print $1; exit }')
    [[ -n $found ]]
}

# The program holds a connected socket: it is inside its connection to the server.
connecting() { [[ -n $(find "/proc/$app_pid/fd" -lname 'socket:*' 2>/dev/null) ]]; }

stopped_server() {  # stopped_server: Xvfb started and stopped; the program connecting to it
    start_xvfb
    kill -STOP "$xvfb_pid"
    start_app
    wait_for 5 connecting || fail "the program did not connect to the server"
}

stopped_signal() {  # stopped_signal SIGNAL STATUS
    stopped_server
    sleep 0.3  # well into the wait for the server's answer
    kill "-$1" "$app_pid"
    await_end 2 "SIG$1 while the server does not answer"
    expect_status "$2" "SIG$1 while the server does not answer"
}

# The greeting: a window "Velloran" covering the SIZE screen with the greeting box drawn in it;
# Return closes it and screen 0 draws.
greet() {  # greet SIZE [CHECK]: sets main; CHECK tells that screen 0 draws (screen0_drawing)
    wait_for 10 cover_or_ended "$1" && ! app_ended || fail "no window \"Velloran\" covering the $1 screen"
    main=$found
    greet_box "${2:-screen0_drawing}"
}
greet_box() {  # greet_box CHECK: the box is drawn in main
    wait_for 10 box_or_ended "$info_icon" && ! app_ended || fail "no greeting box on the screen"
    xdotool windowfocus "$main" key Return
    wait_for 5 "$1" || fail "screen 0 is not drawing after the greeting"
}
cover_or_ended() { find_cover Velloran "$1" || app_ended; }
# The box is on the screen with the icon whose colour is ICON.
box_or_ended() { { box_shown && [[ $(colours "$work/box.png") == *"$1"* ]]; } || app_ended; }
info_icon="(60,124,220)"
error_icon="(224,52,52)"
# Screen 0 shown in the area X,Y WxH of the screen, maybe scaled (and filtered): black where no
# trail reaches (beside the orbits, midway up, as screen0_drawing looks), and moon 1's red (near
# enough, as filtering blends it) somewhere.
screen0_in() {  # screen0_in X Y W H
    screenshot "$work/now.png" || return 1
    local x
    for x in 20 100 700 780; do
        [[ $(pixel "$work/now.png" $(($1 + x * $3 / 800)) $(($2 + $4 / 2))) == 0,0,0 ]] || return 1
    done
    [[ $(convert "$work/now.png" -crop "$3x$4+$1+$2" -fuzz 25% -fill white -opaque red \
        -fill black +opaque white -format '%[fx:maxima]' info:) != 0 ]]
}
screen0_fills_1024x768() { screen0_in 0 0 1024 768; }
screen0_in_the_window() { screen0_in 112 84 800 600; }

esc_ends() {  # esc_ends WHAT
    xdotool windowfocus "$main" key Escape
    await_end 2 "$1"
    expect_status 0 "$1"
}

# The size check refused the screen: the "Wrong Resolution" box over a window covering SIZE.
wrong_resolution() {  # wrong_resolution SIZE
    wait_for 10 cover_or_ended "$1" && ! app_ended || fail "no window \"Velloran\" covering the $1 screen"
    main=$found
    wait_for 10 box_or_ended "$error_icon" && ! app_ended || fail "no error box on the $1 screen"
    xdotool windowfocus "$main" key Return
    await_end 5 "the Wrong Resolution box closed"
    expect_status 1 "the Wrong Resolution box closed"
}

refused() {  # refused WHAT GREP_PATTERN [ENV...]: the program ends at once with that line
    local what=$1 pattern=$2
    shift 2
    start_app "$@"
    await_end 5 "$what"
    expect_status 1 "$what"
    expect_line "$what" "$pattern"
}

case $case_name in
stopped-sigterm)
    stopped_signal TERM 143
    ;;
stopped-sigint)
    stopped_signal INT 130
    ;;
stopped-timeout)
    stopped_server
    # The program's own time-out, which its message states; the wait here only bounds the test.
    await_end 30 "the server stays stopped"
    expect_status 1 "the server stays stopped"
    expect_line "the server stays stopped" "^velloran: the display $DISPLAY does not answer \\(waited 10 s\\)\$"
    ;;
closed-fds)
    start_xvfb
    # Closed, the descriptors would be taken by the X connection, and SDL's event log would go
    # into the protocol stream.
    (cd "$work" && exec env --default-signal=INT "${app_env[@]}" SDL_EVENT_LOGGING=1 \
        "$velloran" <&- >&- 2>&-) &
    app_pid=$!
    greet 800x600
    xdotool windowfocus "$main" key space
    sleep 0.3
    xdotool windowfocus "$main" key Escape
    await_end 2 "ESC with descriptors 0 to 2 closed"
    expect_status 0 "ESC with descriptors 0 to 2 closed"
    ;;
out-of-memory)
    if [[ -n $sanitized ]]; then
        log "skipped: AddressSanitizer reserves more address space than any limit leaves"
        exit 77
    fi
    start_xvfb
    # Enough to load the program and open the display, too little for its pictures.
    (cd "$work" && ulimit -v 28000 && exec "$velloran" >"$work/stdout" 2>"$work/stderr") &
    app_pid=$!
    await_end 10 "out of memory"
    expect_status 1 "out of memory"
    expect_line "out of memory" '^velloran: out of memory$'
    wait_for 2 no_window || fail "a window outlived the program: $(windows_named Velloran)"
    ;;
x-screen)
    start_xvfb_with -screen 0 1024x768x24 -screen 1 800x600x24
    base=$DISPLAY
    export DISPLAY=$base.1
    start_app
    greet 800x600
    esc_ends "ESC on screen 1"
    stop_xvfb

    start_xvfb_with -screen 0 800x600x24 -screen 1 1024x768x24
    export DISPLAY=$DISPLAY.1
    start_app
    wrong_resolution 1024x768
    start_app --fit
    greet 1024x768 screen0_fills_1024x768
    esc_ends "ESC with --fit on screen 1"
    ;;
heads)
    start_xvfb_with +xinerama -screen 0 800x600x24 -screen 1 1024x768x24
    start_app
    greet 800x600
    esc_ends "ESC on the first head"

    start_app --monitor 1
    wrong_resolution 1024x768

    # Scaled, the second head is fine: covered by --fit, the window of --window in its middle.
    start_app --fit --monitor 1
    greet 1024x768 screen0_fills_1024x768
    esc_ends "ESC with --fit on the second head"

    start_app --window --monitor 1
    wait_for 10 find_window_at 800x600+112+84 || fail "no 800x600 window in the middle of the second head ($(windows_named Velloran))"
    main=$found
    greet_box screen0_in_the_window
    esc_ends "ESC with --window on the second head"

    start_app --monitor 2
    await_end 5 "--monitor 2"
    expect_status 1 "--monitor 2"
    expect_line "--monitor 2" "^velloran: cannot use monitor 2 of the display $DISPLAY: it has 2 monitors \\(0 to 1\\)\$"
    ;;
x-display)
    start_xvfb 1024x768
    other_xvfb_pid=$xvfb_pid
    named=$DISPLAY
    start_xvfb 800x600
    shown=$DISPLAY
    for spelling in --display -display; do
        export DISPLAY=$named
        start_app "$spelling" "$shown"
        export DISPLAY=$shown
        greet 800x600
        export DISPLAY=$named
        no_window || fail "$spelling $shown: a window on DISPLAY's server $named: $(windows_named Velloran)"
        export DISPLAY=$shown
        esc_ends "ESC with $spelling $shown"
    done
    ;;
test-displays)
    export VELLORAN_TEST_DISPLAYS=${VELLORAN_TEST_DISPLAYS:-600-649}
    display_range
    start_xvfb
    other_xvfb_pid=$xvfb_pid
    first=$xvfb_display
    start_xvfb
    claim_display
    used="$first $xvfb_display $claimed"
    log "$VELLORAN_TEST_DISPLAYS: servers :$first and :$xvfb_display, no server on :$claimed"
    [[ $(tr ' ' '\n' <<<"$used" | sort -u | wc -l) == 3 ]] || fail "the numbers are not distinct: $used"
    for n in $used; do
        ((n >= range_first && n <= range_last)) || fail ":$n lies outside $VELLORAN_TEST_DISPLAYS"
        [[ $(tr -d ' \n' <"/tmp/.X$n-lock") == "$$" ]] || fail ":$n is not held by the script's lock file"
    done
    start_app
    greet 800x600
    esc_ends "ESC on :$xvfb_display"
    ;;
refused-garbage)
    refused "DISPLAY is no display name" '^velloran: cannot open the display: DISPLAY="no display" is not an X display name' \
        "DISPLAY=no display"
    ;;
refused-dead-socket)
    # A display number that no server has, and its socket with nobody listening (perl is
    # essential on Debian; bash cannot make a socket).
    [[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix
    claim_display 400
    n=$claimed
    dead_socket=/tmp/.X11-unix/X$n
    perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die "$!\n"' \
        "$dead_socket" || fail "cannot make the socket $dead_socket"
    refused "a socket with no server" \
        "^velloran: cannot open the display :$n: its socket $dead_socket is there, but no server listens on it\$" \
        "DISPLAY=:$n"
    ;;
refused-auth)
    # One MIT-MAGIC-COOKIE-1 for any display (family "wild", no number): the server loads it
    # from -auth, and the harness's own probes send it.
    printf '\xff\xff\0\0\0\0\0\x12MIT-MAGIC-COOKIE-1\0\x10\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff' \
        >"$work/auth"
    export XAUTHORITY=$work/auth
    start_xvfb_with -auth "$work/auth" -screen 0 800x600x24
    refused "no cookie" "^velloran: cannot open the display $DISPLAY: the server refused the connection: .*[Aa]uthori[sz]ation" \
        XAUTHORITY=/dev/null
    ;;
refused-fd-limit)
    start_xvfb
    # Only 0, 1 and 2 open when the limit comes down, so that it is the program that meets it.
    (cd "$work" && exec >"$work/stdout" 2>"$work/stderr" 3>&- 4>&- &&
        ulimit -n 5 && exec env "${app_env[@]}" "$velloran") &
    app_pid=$!
    await_end 5 "ulimit -n 5"
    expect_status 1 "ulimit -n 5"
    expect_line "ulimit -n 5" "^velloran: cannot open the display $DISPLAY: Too many open files"
    ;;
refused-8-bit)
    start_xvfb_with -screen 0 800x600x8
    refused "an 8-bit server" "^velloran: cannot open the display $DISPLAY: 8-bit colour is not supported"
    ;;
refused-screen)
    start_xvfb
    refused "no screen 3" "^velloran: cannot open the display $DISPLAY.3: the server has no screen 3\$" \
        "DISPLAY=$DISPLAY.3"
    ;;
refused-driver)
    start_xvfb
    refused "SDL_VIDEODRIVER=bogus" \
        "^velloran: cannot open the display $DISPLAY: SDL_VIDEODRIVER asks for \"bogus\" \\(.*\\)\$" \
        SDL_VIDEODRIVER=bogus
    # A long value is echoed cut short.
    long=$(printf 'x%.0s' {1..5000})
    refused "a long SDL_VIDEODRIVER" "^velloran: cannot open the display $DISPLAY: SDL_VIDEODRIVER asks for \"x{200}…\" \\(.*\\)\$" \
        SDL_VIDEODRIVER="$long"
    (($(wc -c <"$work/stderr") < 700)) || fail "the message for a long SDL_VIDEODRIVER is $(wc -c <"$work/stderr") bytes"
    ;;
*)
    log "unknown case"
    exit 2
    ;;
esac
log passed
