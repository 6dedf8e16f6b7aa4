# What the end-to-end scripts share: a private Xvfb, the program started and ended, waits with a
# limit, screenshots, finding the program's windows and reading pixels. Sourced at the top of a
# script, with the script's own arguments: PROGRAM CASE ARTEFACT_DIR [its own...].

velloran=$(realpath "$1")
case_name=$2
artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
xvfb_pid=
xvfb_display=
held_displays=()  # the display numbers this script holds with lock files of its own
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

now_ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }

screenshot() {  # screenshot FILE
    xwd -root -silent | convert xwd:- "png:$1"
}

# Keeps what shows why: a screenshot, the window tree and the program's output.
fail() {
    log "FAILED: $*"
    if [[ -n ${DISPLAY:-} && -n $xvfb_pid ]]; then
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

start_xvfb() {  # start_xvfb [WIDTHxHEIGHT], 800x600 by default
    start_xvfb_with -screen 0 "${1:-800x600}x24"
}

start_xvfb_with() {  # start_xvfb_with XVFB_ARGUMENTS...: screens, extensions, -auth
    need_tools Xvfb xdotool xwininfo xwd convert
    # Xvfb writes its display number to the descriptor once it listens: one it picked itself,
    # or the one claimed from VELLORAN_TEST_DISPLAYS. Without -noreset it resets when its last
    # client (a probe of ours) leaves, and refuses the connections that come in meanwhile.
    local number=()
    while :; do
        if display_range; then
            claim_display
            number=(":$claimed")
        fi
        rm -f "$work/display"  # a second server's number, not the first one's
        Xvfb "${number[@]}" -displayfd 3 -noreset "$@" -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        wait_for 10 xvfb_started || fail "Xvfb did not start ($(cat "$work/xvfb.log"))"
        [[ -s $work/display ]] && break
        wait "$xvfb_pid"
        xvfb_pid=
        # A server that holds no lock file has the claimed number: the next one (this one stays
        # claimed, so the next claim passes it).
        ((${#number[@]} > 0)) || fail "Xvfb did not start ($(cat "$work/xvfb.log"))"
    done
    xvfb_display=$(head -n1 "$work/display")
    export DISPLAY=":$xvfb_display"
    wait_for 10 xwininfo -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

# Xvfb listens (it has written its number) or has ended.
xvfb_started() {
    [[ -s $work/display ]] && return 0
    local state
    state=$(ps -o stat= -p "$xvfb_pid" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

# The display numbers this run's X servers take: any free one, which Xvfb picks itself; or with
# VELLORAN_TEST_DISPLAYS=FIRST-LAST (600-649, say) those of that range only, to keep a run to
# it on a shared machine. Sets range_first and range_last; false when no range is asked for.
display_range() {
    [[ -n ${VELLORAN_TEST_DISPLAYS:-} ]] || return 1
    [[ $VELLORAN_TEST_DISPLAYS =~ ^([0-9]{1,5})-([0-9]{1,5})$ ]] ||
        fail "VELLORAN_TEST_DISPLAYS=$VELLORAN_TEST_DISPLAYS is not FIRST-LAST"
    range_first=$((10#${BASH_REMATCH[1]}))
    range_last=$((10#${BASH_REMATCH[2]}))
    ((range_first <= range_last)) || fail "VELLORAN_TEST_DISPLAYS=$VELLORAN_TEST_DISPLAYS is empty"
}

# claim_display [FROM]: sets claimed to the first display number that has no server (in the
# range when one is asked for, waiting up to 30 s for one to come free; else from FROM, 0 by
# default), and holds it with a lock file of this script's until the script ends, as an X server
# holds its own: the other cases' claims and the servers that honour lock files keep off it. A
# socket that nothing answers on is removed.
claim_display() {
    local first=${1:-0} last=65535 deadline=$((SECONDS + 30)) n
    if display_range; then
        first=$range_first
        last=$range_last
    fi
    while :; do
        for ((n = first; n <= last; n++)); do
            lock_display "$n" || continue
            if ! x_socket_live "$n"; then
                rm -f "/tmp/.X11-unix/X$n"
                claimed=$n
                return 0
            fi
            release_display "$n"
        done
        ((SECONDS < deadline)) || fail "no display number from $first to $last came free in 30 s"
        sleep 0.2
    done
}

# lock_display N: makes /tmp/.X<N>-lock naming this script, as X servers write theirs; false
# when a live process holds it. A lock left by a process that has gone is taken over.
lock_display() {
    local lock=/tmp/.X$1-lock holder
    for _ in 1 2; do
        if (set -C && printf '%10d\n' $$ >"$lock") 2>/dev/null; then
            held_displays+=("$1")
            return 0
        fi
        holder=$(tr -d ' \n' <"$lock" 2>/dev/null)
        [[ $holder =~ ^[0-9]+$ ]] && kill -0 "$holder" 2>/dev/null && return 1
        rm -f "$lock"
    done
    return 1
}

release_display() {  # release_display N: its lock file goes, if this script's
    local lock=/tmp/.X$1-lock
    [[ $(tr -d ' \n' <"$lock" 2>/dev/null) == "$$" ]] && rm -f "$lock"
    return 0
}

# Something answers on display N's socket (the file, or Linux's abstract one).
x_socket_live() {
    perl -MIO::Socket::UNIX -e 'for ("/tmp/.X11-unix/X$ARGV[0]", "\0/tmp/.X11-unix/X$ARGV[0]") {
        exit 0 if IO::Socket::UNIX->new(Peer => $_) } exit 1' "$1"
}

stop_xvfb() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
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
    local n
    for n in "${held_displays[@]}"; do release_display "$n"; done
    rm -rf "$work"
}

# Ends the program if it still runs (a case that failed half-way).
stop_app() {
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill -KILL "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
    fi
}

# Gone or a zombie (kill -0 still succeeds on a zombie).
app_ended() {
    local state
    state=$(ps -o stat= -p "$app_pid" 2>/dev/null) || return 0
    [[ $state == Z* ]]
}

# Waits at most SECONDS for the program to end; sets status and elapsed (ms since START_MS).
await_exit() {  # await_exit SECONDS START_MS WHAT
    local deadline=$(($(now_ms) + $1 * 1000))
    until app_ended; do
        (($(now_ms) >= deadline)) && fail "$3: the program did not end within $1 s"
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
