# What the end-to-end scripts share: a private Xvfb, the program started and ended, waits with a
# limit, screenshots, finding the program's windows and reading pixels. Sourced at the top of a
# script, with the script's own arguments: PROGRAM CASE ARTEFACT_DIR [its own...].

velloran=$(realpath "$1")
case_name=$2
artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
# shellcheck source=SCRIPTDIR/x_displays.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_displays.sh"
app_pid=
trap cleanup EXIT

status=${status:-}
# No session bus but those a case starts for itself: the machine's own (a desktop's) hears
# nothing of the tests, and nothing starts one through a test's X server (dbus-x11 would).
export DBUS_SESSION_BUS_ADDRESS=disabled:
# No compositor but those a case starts: the show would open the desktop's Wayland session
# before a test's X server.
unset WAYLAND_DISPLAY
# A command the program runs under (valgrind, say), set by a case that wants one.
run_under=()
# Leak checks off in the program: SDL's X11 libraries and D-Bus keep allocations to the end, some
# in libraries SDL has already unloaded, so their reports cannot be told from ours (the unit
# tests check our own code for leaks; memory errors still end the program here).
app_env=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

log() { printf '%s: %s\n' "$case_name" "$*" >&2; }

# The sanitizers (AddressSanitizer and UndefinedBehaviorSanitizer) make the program 2 to 5 times
# slower: the limits of the waits below are `slowdown` times longer for a program built with
# them.
sanitized=
slowdown=1
if ldd "$velloran" 2>/dev/null | grep -q libasan; then
    sanitized=1
    slowdown=3
fi
# A wait for a condition is given `patience` times the time the case names for it: that is what
# it takes on a quiet machine, and a loaded one (the suite 15 cases at a time, the sanitizer
# build's run beside it) slows the program, the server and the tools that look at the screen
# alike. The limit only ends a case that fails; one that passes waits no longer.
patience=$((3 * slowdown))

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

screenshot() {  # screenshot FILE
    xwd -root -silent | convert xwd:- "png:$1"
}

# Keeps what shows why: a screenshot, the window tree and the program's output.
fail() {
    log "FAILED: $*"
    # Not from a stopped server, which would never answer.
    if [[ -n ${DISPLAY:-} && -n $xvfb_pid ]] && ! stopped "$xvfb_pid"; then
        screenshot "$artefacts/$case_name-failure.png" 2>/dev/null &&
            log "screenshot: $artefacts/$case_name-failure.png"
        xwininfo -root -tree >"$artefacts/$case_name-windows.txt" 2>&1
    fi
    local f
    for f in "$work"/{stderr,stdout,memcheck.*.log}; do
        [[ -f $f ]] && cp "$f" "$artefacts/$case_name-${f##*/}.txt"
    done
    exit 1
}

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false when it has not
# within SECONDS times `patience`. For a condition whose time is not what the case is about.
wait_for() {
    poll_until $(($1 * patience)) "${@:2}"
}

# within SECONDS COMMAND...: the same within SECONDS (times `slowdown`), for a condition that
# the case says must come within that time.
within() {
    poll_until $(($1 * slowdown)) "${@:2}"
}

poll_until() {  # poll_until SECONDS COMMAND...: measured in milliseconds
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(now_ms) >= deadline)) && return 1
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

# system_user NAME: the unprivileged system user NAME that a case run as root runs its
# compositor or daemon as, made where it is missing (another case may be making it meanwhile).
system_user() {
    need_tools runuser useradd
    id -u "$1" >/dev/null 2>&1 ||
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin "$1" 2>/dev/null ||
        id -u "$1" >/dev/null 2>&1 || fail "cannot make the user $1"
}

start_xvfb() {  # start_xvfb [WIDTHxHEIGHT], 800x600 by default
    start_xvfb_with -screen 0 "${1:-800x600}x24"
}

start_xvfb_with() {  # start_xvfb_with XVFB_ARGUMENTS...: screens, extensions, -auth
    need_tools Xvfb xdotool xwininfo xwd convert
    launch_xvfb "$@"
    export DISPLAY=":$xvfb_display"
    wait_for 10 xwininfo -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

stop_xvfb() {
    if [[ -n $xvfb_pid ]]; then
        end_processes "$xvfb_pid"
        xvfb_pid=
    fi
}

# end_processes PID...: SIGTERM to each, and SIGKILL to one that has not ended 5 s later (a
# helper that hangs on its way out must not hold the case, and the suite, until CTest's
# time-out); each is waited for where it is this script's child.
end_processes() {
    local pid deadline
    kill "$@" 2>/dev/null
    deadline=$(($(now_ms) + 5000))
    for pid in "$@"; do
        while alive "$pid"; do
            if (($(now_ms) >= deadline)); then
                log "$(ps -o args= -p "$pid" 2>/dev/null) did not end on SIGTERM: killed"
                kill -KILL "$pid" 2>/dev/null
                break
            fi
            sleep 0.05
        done
        wait "$pid" 2>/dev/null
    done
    return 0
}

# Kills the server with SIGKILL, as a crash would, and removes the socket and lock file that it
# leaves behind (on any other signal it removes them itself): the socket if nothing answers on it
# (a server started since may have taken the number), the lock file if it names that server.
kill_xvfb() {
    local pid=$xvfb_pid n=$xvfb_display
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    xvfb_pid=
    [[ -S /tmp/.X11-unix/X$n ]] && ! x_socket_live "$n" && rm -f "/tmp/.X11-unix/X$n"
    [[ $(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null) == "$pid" ]] && rm -f "/tmp/.X$n-lock"
    return 0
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

# The window named NAME (Velloran) that covers the whole SIZE (800x600) screen; sets found.
find_cover() {
    found=$(windows_named "${1:-Velloran}" | awk -v g="${2:-800x600}+0+0" '$2 == g { print $1; exit }')
    [[ -n $found ]]
}

# The show's message box is on the screen: its face and the dark end of its title bar. It is
# drawn in the show's own window, so nothing needs focusing to reach it.
box_shown() {
    screenshot "$work/box.png" || return 1
    local c
    c=$(colours "$work/box.png")
    [[ $c == *"(212,208,200)"* && $c == *"(10,36,106)"* ]]
}

box_gone() { screenshot "$work/box.png" && [[ $(colours "$work/box.png") != *"(212,208,200)"* ]]; }

# Sets ok_x and ok_y to the middle of the box's OK button and box_w to the box's width, from the
# last box_shown screenshot: the box is the bounding box of its face colour, the button is
# centred, 15 pixels above the box's bottom edge and 23 high, times SCALE (1) on a scaled screen.
find_ok() {  # find_ok [SCALE]
    local w h x y
    IFS='x+' read -r w h x y < <(convert "$work/box.png" -fill black +opaque 'rgb(212,208,200)' -format '%@' info:)
    box_w=$w
    ok_x=$((x + (w + 1) / 2))
    ok_y=$(awk -v b="$((y + h + 1))" -v s="${1:-1}" 'BEGIN { printf "%d", b - 26.5 * s }')
}

# The pointer in the screen's bottom right corner, away from the box.
park_pointer() { xdotool mousemove "$(($1 - 1))" "$(($2 - 1))"; }

# A figure the case measured, in its log.
figure() { printf '%s: figure: %s\n' "$case_name" "$*"; }

# start_app [NAME=VALUE...] [ARG...]: the program in the background in $work, with the
# environment given, SIGINT at its default action (a script's background job ignores it) and
# under run_under if set; its output in $work/stdout and $work/stderr. Sets app_pid.
start_app() {
    local env=("${app_env[@]}")
    while (($# > 0)) && [[ $1 == [A-Za-z_]*=* ]]; do
        env+=("$1")
        shift
    done
    (cd "$work" && exec env --default-signal=INT "${env[@]}" "${run_under[@]}" "$velloran" "$@" \
        >"$work/stdout" 2>"$work/stderr") &
    app_pid=$!
}

# expect_status WANTED [WHAT]: the program's exit status, once it has ended (waiting at most
# 20 s for a program that still runs).
expect_status() {
    [[ -n $app_pid ]] && await_exit 20 "$(now_ms)" "${2:-the end}"
    [[ $status == "$1" ]] || fail "${2:+$2: }exit status $status, wanted $1 ($(cat "$work/stderr"))"
}

# expect_quiet WHAT: the program said nothing.
expect_quiet() {
    [[ ! -s $work/stderr && ! -s $work/stdout ]] ||
        fail "$1: output: $(cat "$work/stdout" "$work/stderr")"
}

no_window() { [[ -z $(windows_named Velloran) ]]; }

# On exit: what the case left running goes, and its files. A script with more of its own to stop
# (a daemon, a window) defines on_cleanup, which runs first.
cleanup() {
    if declare -F on_cleanup >/dev/null; then on_cleanup; fi
    stop_app
    [[ -n $xvfb_pid ]] && kill -CONT "$xvfb_pid" 2>/dev/null  # a stopped server ends only so
    stop_xvfb
    release_held_displays
    rm -rf "$work"
}

# Ends the program if it still runs (a case that failed half-way).
stop_app() {
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
}

# Gone or a zombie (kill -0 still succeeds on a zombie). Read from /proc without a process of
# its own, so that a loaded machine does not make the polls of a time that is measured slow.
app_ended() { ! alive "$app_pid"; }

alive() { read_state "$1" && [[ $proc_state != [ZX] ]]; }  # alive PID: not gone, no zombie
stopped() { read_state "$1" && [[ $proc_state == T ]]; }   # stopped PID: by SIGSTOP

# read_state PID: proc_state is its state's letter (R, S, T, Z...); false once it has gone.
read_state() {
    local stat
    proc_state=
    [[ $1 == [0-9]* ]] || return 1  # /proc/stat is the system's
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }  # the state follows the command's name, which may hold anything
    proc_state=${stat%% *}
}

# Waits for the program to end, at most SECONDS (times `slowdown`) from START_MS, the moment the
# cause of its end was surely delivered; sets status and elapsed (ms since START_MS).
await_exit() {  # await_exit SECONDS START_MS WHAT
    local deadline=$(($2 + $1 * 1000 * slowdown))
    until app_ended; do
        (($(now_ms) >= deadline)) && fail "$3: the program did not end within $(($1 * slowdown)) s"
        sleep 0.01
    done
    elapsed=$(($(now_ms) - $2))
    wait "$app_pid"
    status=$?
    app_pid=
    figure "$3: status $status after $elapsed ms"
}

# Colour of one pixel of a screenshot as "R,G,B" (0-255).
pixel() {  # pixel FILE X Y
    convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

colours() { convert "$1" -format %c histogram:info:; }

# Screen 0 is up: no blue of the greeting left, black where none of its trails can reach (beside
# the orbits, midway up the screen), and moon 1's red dots.
screen0_drawing() {
    screenshot "$work/now.png" || return 1
    local c p
    c=$(colours "$work/now.png")
    [[ $c != *"(0,0,200)"* && $c == *"(255,0,0)"* ]] || return 1
    for p in "20 300" "100 300" "700 300" "780 300"; do
        [[ $(pixel "$work/now.png" $p) == 0,0,0 ]] || return 1
    done
}
