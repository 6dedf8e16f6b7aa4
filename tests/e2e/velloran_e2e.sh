#!/usr/bin/env bash
# The show on a real X server (Xvfb), driven like a person would: real key presses through
# xdotool, real screenshots through xwd.
#
#   velloran_e2e.sh VELLORAN CASE ARTEFACT_DIR
#
# CASE is one of
#   greeting          800x600: window over the screen, greeting box, Return, screen 0, ESC
#   keys              800x600: after the greeting keys step to the sprite screen (slow passes,
#                     sleeps), which is drawn; a further key, then ESC still ends it within 2 s
#   wrong-resolution  1024x768: the "Wrong Resolution" box, Return, the program ends
#   sigterm           SIGTERM with the greeting open, and again while drawing: status 0, no
#                     window left behind
#   no-display        no X server: one line on stderr, status 1
# Exit status 0 on success, 77 when a needed tool is missing (CTest reports a skip), 1 on
# failure; failures leave a screenshot and the program's output in ARTEFACT_DIR.
set -u

velloran=$1
case_name=$2
artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
xvfb_pid=
app_pid=

log() { printf '%s: %s\n' "$case_name" "$*" >&2; }

cleanup() {
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null
        sleep 0.2
        kill -KILL "$app_pid" 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

screenshot() {  # screenshot FILE
    xwd -root -silent | convert xwd:- "png:$1"
}

fail() {
    log "FAILED: $*"
    if [[ -n ${DISPLAY:-} && -n $xvfb_pid ]]; then
        screenshot "$artefacts/$case_name-failure.png" 2>/dev/null &&
            log "screenshot: $artefacts/$case_name-failure.png"
        xwininfo -root -tree >"$artefacts/$case_name-windows.txt" 2>&1
    fi
    [[ -f $work/stderr ]] && cp "$work/stderr" "$artefacts/$case_name-stderr.txt"
    [[ -f $work/stdout ]] && cp "$work/stdout" "$artefacts/$case_name-stdout.txt"
    exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS >= deadline)) && return 1
        sleep 0.05
    done
}

need_tools() {
    local t
    for t in "$@"; do
        if ! command -v "$t" >/dev/null; then
            log "skipped: $t is not installed"
            exit 77
        fi
    done
}

start_xvfb() {  # start_xvfb WIDTHxHEIGHT
    need_tools Xvfb xdotool xwininfo xwd convert
    # Xvfb picks a free display number itself and writes it to the descriptor; -noreset keeps it
    # taking connections while the last client is leaving (it resets meanwhile otherwise).
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start ($(cat "$work/xvfb.log"))"
    export DISPLAY=":$(head -n1 "$work/display")"
    wait_for 10 xwininfo -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

# Under AddressSanitizer, leak checking is off for the program here: SDL's X11 libraries and
# D-Bus keep allocations to the end, some in libraries SDL has already unloaded, so the
# reports cannot be told apart from ours. The unit tests check our own code for leaks; memory
# errors still end the program here.
run_app() {  # only in a subshell of its own: it becomes the program
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$velloran" "$@"
}

start_app() {
    run_app >"$work/stdout" 2>"$work/stderr" &
    app_pid=$!
}

# Ids of the mapped windows whose name is exactly NAME, with their geometry:
# "ID WIDTHxHEIGHT+X+Y" per line.
windows_named() {
    xwininfo -root -tree 2>/dev/null |
        awk -v name=" \"$1\": " 'index($0, name) { for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { print $1, $i; break } }' |
        while read -r id geometry; do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id $geometry"
        done
}

# The window named NAME that covers the whole WIDTHxHEIGHT screen.
find_cover() {  # find_cover NAME SIZE -> sets found
    found=$(windows_named "$1" | awk -v g="$2+0+0" '$2 == g { print $1; exit }')
    [[ -n $found ]]
}

# A mapped window named NAME that is not the full-screen one.
find_box() {  # find_box NAME SIZE -> sets found
    found=$(windows_named "$1" | awk -v g="$2+0+0" '$2 != g { print $1; exit }')
    [[ -n $found ]]
}

box_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Gone or a zombie (kill -0 still succeeds on a zombie).
app_ended() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

# Colour of one pixel of a screenshot as "R,G,B" (0-255).
pixel() {  # pixel FILE X Y
    convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

# Screen 0 is up: no blue of the greeting left, black where none of its trails can reach (beside
# the orbits, midway up the screen), and moon 1's red dots.
screen0_drawing() {
    screenshot "$work/now.png" || return 1
    local colours p
    colours=$(convert "$work/now.png" -format %c histogram:info:)
    [[ $colours != *"(0,0,200)"* && $colours == *"(255,0,0)"* ]] || return 1
    for p in "20 300" "100 300" "700 300" "780 300"; do
        [[ $(pixel "$work/now.png" $p) == 0,0,0 ]] || return 1
    done
}

expect_status() {  # expect_status WANTED: the app has ended; checks its exit status
    wait "$app_pid"
    local status=$?
    app_pid=
    [[ $status == "$1" ]] || fail "exit status $status, wanted $1"
}

case $case_name in
greeting)
    start_xvfb 800x600
    start_app
    wait_for 10 find_cover Velloran 800x600 || fail "no window \"Velloran\" covering the screen"
    main=$found
    wait_for 10 find_box Velloran 800x600 || fail "no box captioned \"Velloran\""
    box=$found
    # Behind the box the screen is blue with a black edge.
    screenshot "$work/greeting.png"
    [[ $(pixel "$work/greeting.png" 20 20) == 0,0,200 ]] ||
        fail "behind the greeting the screen is $(pixel "$work/greeting.png" 20 20), not blue"
    [[ $(pixel "$work/greeting.png" 0 0) == 0,0,0 ]] || fail "no black edge at the top left"
    [[ $(pixel "$work/greeting.png" 799 599) == 0,0,0 ]] || fail "no black edge at the bottom right"
    xdotool windowfocus "$box" key Return
    wait_for 5 box_gone "$box" || fail "Return did not close the greeting"
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing on a cleared screen after the greeting"
    app_ended && fail "the program ended after the greeting"
    xdotool windowfocus "$main" key Escape
    wait_for 2 app_ended || fail "ESC did not end the program within 2 s"
    expect_status 0
    ;;
keys)
    start_xvfb 800x600
    start_app
    wait_for 10 find_cover Velloran 800x600 || fail "no window \"Velloran\" covering the screen"
    main=$found
    wait_for 10 find_box Velloran 800x600 || fail "no box captioned \"Velloran\""
    xdotool windowfocus "$found" key Return
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after the greeting"
    for _ in 1 2 3 4 5; do xdotool windowfocus "$main" key space; done
    # The pictures bring hundreds of colours; the screens before them a few dozen at most.
    pictures() { screenshot "$work/now.png" && (($(convert "$work/now.png" -format %k info:) > 200)); }
    wait_for 5 pictures || fail "no pictures drawn on screen 5"
    sleep 0.5
    xdotool windowfocus "$main" key space
    sleep 0.5
    xdotool windowfocus "$main" key Escape
    wait_for 2 app_ended || fail "ESC did not end the program within 2 s"
    expect_status 0
    ;;
wrong-resolution)
    start_xvfb 1024x768
    start_app
    wait_for 10 find_cover Velloran 1024x768 || fail "no window \"Velloran\" covering the 1024x768 screen"
    wait_for 10 find_box "Wrong Resolution" 1024x768 || fail "no box captioned \"Wrong Resolution\""
    box=$found
    app_ended && fail "the program ended with the box open"
    xdotool windowfocus "$box" key Return
    wait_for 5 app_ended || fail "the program did not end after the box was closed"
    expect_status 0
    ;;
sigterm)
    start_xvfb 800x600
    start_app
    wait_for 10 find_box Velloran 800x600 || fail "no box captioned \"Velloran\""
    kill -TERM "$app_pid"
    wait_for 2 app_ended || fail "SIGTERM with the box open did not end the program within 2 s"
    expect_status 0
    no_window() { [[ -z $(windows_named Velloran) ]]; }
    wait_for 2 no_window || fail "a window outlived the program: $(windows_named Velloran)"

    start_app
    wait_for 10 find_box Velloran 800x600 || fail "no box captioned \"Velloran\" the second time"
    xdotool windowfocus "$found" key Return
    wait_for 5 screen0_drawing || fail "screen 0 is not drawing after the greeting"
    kill -TERM "$app_pid"
    wait_for 2 app_ended || fail "SIGTERM while drawing did not end the program within 2 s"
    expect_status 0
    ;;
no-display)
    (unset DISPLAY WAYLAND_DISPLAY; run_app >"$work/stdout" 2>"$work/stderr") &
    app_pid=$!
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
