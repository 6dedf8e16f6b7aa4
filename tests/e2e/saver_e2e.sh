#!/usr/bin/env bash
# The show as a screen saver's hack on a real X server (Xvfb): under the real daemon, and drawing
# into windows handed to it.
#
#   saver_e2e.sh VELLORAN CASE ARTEFACT_DIR [PLAIN_WINDOW | BUILD_DIR]
#
# CASE is one of
#   install        (BUILD_DIR) cmake --install puts the hack and its settings where the daemon
#                  looks, and a theme entry that runs it; every option the settings can pass is
#                  one the hack takes
#   mate           (BUILD_DIR, root) MATE's screen saver, its theme chosen in its settings, finds
#                  the installed theme entry and runs the hack in its window: screen 0 there; a
#                  key ends it, and no process of it is left
#   daemon         xscreensaver, run as an unprivileged user, activated: screen 0, a new screen
#                  two seconds later, and the hack gone within 3 s of the deactivation
#   gfx-killed     the daemon's graphics process (xscreensaver-gfx) killed under the hack, three
#                  times, and once as the hack starts: the hack ends with status 0 and says
#                  nothing on the daemon's log
#   saver-ends     velloran --saver, as an idle daemon runs it: screen 0 at once with no
#                  greeting; a pointer move of 2 px leaves it running, and then a move of 40 px,
#                  a key, a left or a right click each end it with status 0
#   saver-monitors velloran --saver --screen 6 on two monitors: screen 6 on the first, screen 7
#                  on the second, each full; a key ends both processes, status 0
#   systemd-helper the daemon with its systemd helper, on a private session bus (logind on a
#                  private system bus is a stand-in): the hack asks nothing of the screen saver
#                  there (no Inhibit, no SimulateUserActivity) and the daemon stays active 60 s
#   no-leftovers   (PLAIN_WINDOW) with dbus-x11 installed, each mode of the show (full screen,
#                  --fit, --window, --root, --window-id) with no session bus and with one: no
#                  process that the show started is left once it has ended
#   screens        the daemon on two X screens, its hacks --screen 6: screen 6 on the first,
#                  screen 7 on the second
#   monitors       (PLAIN_WINDOW) --root --screen 6 into a window on the second of two monitors
#                  (XSCREENSAVER_WINDOW): screen 7
#   fps            (PLAIN_WINDOW) --fps: the frame rate's white text in the bottom left corner
#                  of a --window-id window's mosaic, and of the --fit show's greeting screen,
#                  then renewed as the show runs
#   window-640     (PLAIN_WINDOW) --window-id on a 640x480 window: the mosaic fills it, scaled;
#                  grown to 800x600 it fills it again; destroyed, the program ends quietly
#   window-gone    (PLAIN_WINDOW) --window-id on a window destroyed while the show draws, 20
#                  times at different moments: status 0 and nothing said, every time
#   input-only     (PLAIN_WINDOW) --window-id of an InputOnly window: status 1, one line saying
#                  that it cannot be drawn into
#   window-160     (PLAIN_WINDOW) the same on a 160x120 window, with --root before --window-id as
#                  in the settings dialog's preview; SIGTERM during the mosaic's
#                  second of sleep: ended by SIGTERM (status 143) at once, the window left
#                  as it was
#   starting       SIGTERM while the program waits for a stopped server's answer: ended by
#                  SIGTERM (status 143)
#   root           --root without the daemon: screen 0 on the root window, no window of its own
#   no-window      --window-id of a window that is not there, or --root with an
#                  XSCREENSAVER_WINDOW that is no window id: status 1, one line saying so (its
#                  control bytes shown escaped)
#   server-gone    the X server killed under --window-id: the program ends within 1 s, quietly
# Every timing is printed ("figure: ..."). Exit status 0 on success, 77 when a needed tool is
# missing (CTest reports a skip), 1 on failure; failures leave a screenshot and the program's
# output in ARTEFACT_DIR.
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

extra=${4:-}
status=
saver_user="velloran-e2e"
unset XSCREENSAVER_WINDOW  # only the daemon's hacks have one

# What a case started beside the program, by process id: the daemon, buses, a monitor.
stopped_at_end=()
on_cleanup() {
    end_processes "${stopped_at_end[@]}"
    close_window
}

# --- the plain window, a coprocess that takes commands ---

window_id=
open_window() {  # open_window WIDTHxHEIGHT [input-only]
    [[ -x $extra ]] || { log "skipped: no window helper"; exit 77; }
    coproc plain_window { exec "$extra" "$@" 2>"$work/window.log"; }
    read -r -t 10 window_id <&"${plain_window[0]}" || fail "the plain window did not open"
}
window_command() {  # window_command resize W H | destroy
    echo "$*" >&"${plain_window[1]}"
    read -r -t 10 _ <&"${plain_window[0]}" || fail "the plain window did not do: $*"
}
close_window() {
    if [[ -n ${plain_window_PID:-} ]]; then
        local input=${plain_window[1]}
        exec {input}>&-
        wait "$plain_window_PID" 2>/dev/null
        plain_window_PID=
    fi
}
window_viewable() { xwininfo -id "$window_id" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Screen 7's grid scaled into the WIDTHxHEIGHT window at the top left (or LEFT pixels to the
# right): black in the left margin, between two columns and along the bottom; colour inside the
# first, a middle and the last square. Wherever the picture was not drawn the window stays grey.
mosaic_in() {  # mosaic_in WIDTH HEIGHT [LEFT]
    screenshot "$work/now.png" || return 1
    local p x y
    for p in "2 10 black" "27 10 black" "400 597 black" "15 10 colour" "415 310 colour" "790 585 colour"; do
        read -r x y what <<<"$p"
        x=$((${3:-0} + x * $1 / 800))
        y=$((y * $2 / 600))
        local c
        c=$(pixel "$work/now.png" "$x" "$y")
        if [[ $what == black ]]; then
            [[ $c == 0,0,0 ]] || return 1
        else
            [[ $c != 0,0,0 && $c != 128,128,128 ]] || return 1
        fi
    done
}

# --- the daemon ---

as_saver_user() {  # the daemon refuses to launch hacks as root
    if [[ $(id -u) == 0 ]]; then
        runuser -u "$saver_user" -- "$@"
    else
        "$@"
    fi
}

# COMMAND in the background as the daemon's user, stopped at the end (runuser passes the signal
# on).
as_saver_user_bg() {  # as_saver_user_bg COMMAND...
    if [[ $(id -u) == 0 ]]; then
        (exec runuser -u "$saver_user" -- "$@") &
    else
        (exec "$@") &
    fi
    stopped_at_end+=("$!")
}

# How many pixels lit in screenshot BEFORE are black in AFTER.
blackened() {  # blackened BEFORE AFTER
    convert "$1" -colorspace gray -threshold 0 \( "$2" -colorspace gray -threshold 0 -negate \) \
        -compose multiply -composite -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The hack's processes, by its copy in the work folder (a zombie has no command line left).
hack_pids() { pgrep -f "^$work/bin/velloran " || true; }

# The daemon's user (made where the case runs as root) and its home in the work folder, with
# settings that run the hack, copied there, as `velloran ARG...`.
prepare_daemon() {  # prepare_daemon ARG...
    if [[ $(id -u) == 0 ]]; then system_user "$saver_user"; fi
    # The daemon's user reaches the hack and its home through the work folder; the build
    # folder may be closed to it.
    chmod 755 "$work"
    mkdir -p "$work/bin" "$work/home"
    cp "$velloran" "$work/bin/velloran"
    cat >"$work/home/.xscreensaver" <<EOF
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
grabDesktopImages:	False
timeout:	1:00:00
programs:	$work/bin/velloran $*	\\n
EOF
    [[ $(id -u) == 0 ]] && chown -R "$saver_user:" "$work/home"
}

saver_command() { as_saver_user env HOME="$work/home" DISPLAY="$DISPLAY" xscreensaver-command "$@"; }

# The daemon, as its user, with the environment given (its hacks inherit it); its log in
# $work/stderr.
start_daemon() {  # start_daemon [NAME=VALUE...]
    as_saver_user_bg env HOME="$work/home" DISPLAY="$DISPLAY" "${app_env[@]}" "$@" \
        xscreensaver -no-splash -verbose >"$work/stderr" 2>&1
    wait_for 10 saver_command -version >/dev/null 2>&1 || fail "the daemon does not answer"
}

# The daemon says the screen is blanked (its other answer is "non-blanked").
saver_active() { [[ $(saver_command -time 2>&1) == *"screen blanked since"* ]]; }

# --- private buses ---

# A bus of its own for the case, as the user that COMMAND runs as (a bus takes connections from
# its own user only): as_saver_user, or none for this script's; sets bus_address.
start_bus() {  # start_bus [COMMAND]
    "$@" dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus" ||
        fail "no private bus"
    bus_address=$(sed -n 1p "$work/bus")
    stopped_at_end+=("$(sed -n 2p "$work/bus")")
    [[ -n $bus_address ]] || fail "the private bus gave no address"
}

case $case_name in
install)
    [[ -d $extra ]] || { log "skipped: no build folder"; exit 77; }
    need_tools xmllint
    cmake --install "$extra" --prefix "$work/prefix" >"$work/stdout" 2>"$work/stderr" ||
        fail "cmake --install failed"
    hack=$work/prefix/libexec/xscreensaver/velloran
    settings=$work/prefix/share/xscreensaver/config/velloran.xml
    [[ -x $hack ]] || fail "no hack at libexec/xscreensaver/velloran"
    theme=$work/prefix/share/applications/screensavers/velloran.desktop
    [[ $(sed -n 's/^Exec=//p' "$theme" 2>/dev/null) == "$hack --root" ]] ||
        fail "the theme entry does not run $hack --root"
    xmllint --noout "$settings" 2>"$work/stderr" || fail "the settings are not well-formed XML"
    [[ $(xmllint --xpath 'string(/screensaver/@name)' "$settings") == velloran ]] ||
        fail "the settings do not name the hack velloran"
    [[ $(xmllint --xpath 'string(/screensaver/command/@arg)' "$settings") == --root ]] ||
        fail "the settings' command is not --root"
    # Each option the dialog can add, with each end of its slider: the hack takes it, and only
    # then finds no display (status 1), where a bad option is status 2.
    args=("$(xmllint --xpath 'string(/screensaver/command/@arg)' "$settings")")
    for ((i = 1; i <= $(xmllint --xpath 'count(//number)' "$settings"); i++)); do
        IFS='|' read -r arg low high < <(xmllint --xpath \
            "concat((//number)[$i]/@arg, '|', (//number)[$i]/@low, '|', (//number)[$i]/@high)" "$settings")
        [[ $arg == *%* ]] || fail "slider $i has no % in its arg: $arg"
        args+=("${arg/\%/$low}" "${arg/\%/$high}")
    done
    while read -r arg; do
        [[ -n $arg ]] && args+=("$arg")
    done < <(xmllint --xpath '//option/@arg-set | //boolean/@arg-set' "$settings" |
             sed 's/.*arg-set="\([^"]*\)".*/\1/')
    ((${#args[@]} >= 12)) || fail "too few options in the settings: ${args[*]}"
    for arg in "${args[@]}"; do
        # shellcheck disable=SC2086  # "--speed 4.0" is two words
        (unset DISPLAY WAYLAND_DISPLAY; exec env "${app_env[@]}" "$hack" --root $arg) \
            >"$work/stdout" 2>"$work/stderr"
        status=$?
        [[ $status == 1 ]] || fail "the hack with \"--root $arg\": status $status: $(cat "$work/stderr")"
    done
    figure "options tried: ${#args[@]}"
    ;;
mate)
    [[ -d $extra ]] || { log "skipped: no build folder"; exit 77; }
    need_tools mate-screensaver mate-screensaver-command gsettings dbus-daemon unshare mount
    [[ $(id -u) == 0 ]] || { log "skipped: not root (the hack's folder is bound in a mount namespace)"; exit 77; }
    root=$work/root
    DESTDIR=$root cmake --install "$extra" --prefix /usr >"$work/stdout" 2>"$work/stderr" ||
        fail "cmake --install failed"
    theme=$root/usr/share/applications/screensavers/velloran.desktop
    [[ -f $theme ]] || fail "no theme entry at share/applications/screensavers/velloran.desktop"
    hack=$(sed -n 's/^TryExec=//p' "$theme")
    [[ $(sed -n 's/^Exec=//p' "$theme") == "$hack --root" ]] || fail "the theme entry does not run $hack --root"
    # The daemon runs only hacks in its own folders, the other daemon's among them: in a mount
    # namespace of the daemon's own, that folder holds the hack as installed here, and the
    # machine's is left as it is.
    [[ -d ${hack%/*} ]] || { log "skipped: no ${hack%/*} to bind the hack over"; exit 77; }
    mkdir "$work/hacks"
    ln -s "$root/usr/bin/velloran" "$work/hacks/${hack##*/}"
    start_xvfb 800x600
    # The settings, and the bus that the settings service is started on, in the work folder.
    mkdir -p "$work/home/.config" "$work/run"
    chmod 700 "$work/run"
    session=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
             XDG_DATA_DIRS="$root/usr/share:/usr/share" NO_AT_BRIDGE=1 GTK_A11Y=none)
    start_bus env "${session[@]}"
    session+=(DBUS_SESSION_BUS_ADDRESS="$bus_address")
    in_session() { env "${session[@]}" "$@"; }
    in_session gsettings set org.mate.screensaver themes "['screensavers-velloran']" &&
        in_session gsettings set org.mate.screensaver mode single &&
        in_session gsettings set org.mate.screensaver lock-enabled false ||
        fail "gsettings cannot set the screen saver's settings"
    (exec env "${session[@]}" "${app_env[@]}" unshare --mount --propagation private \
        sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh "$work/hacks" "${hack%/*}" \
        mate-screensaver --no-daemon >"$work/stderr" 2>&1) &
    stopped_at_end+=("$!")
    wait_for 10 in_session mate-screensaver-command --query >/dev/null 2>&1 ||
        fail "the screen saver does not answer"
    in_session mate-screensaver-command --activate >"$work/stdout" 2>&1 ||
        fail "the screen saver did not take --activate"
    wait_for 10 screen0_drawing || fail "screen 0 is not drawing after the activation"
    # The hack, by the program it runs (the link's target in the work folder).
    mate_hacks() {
        local p
        for p in /proc/[0-9]*; do
            [[ $(readlink "$p/exe" 2>/dev/null) == "$root/usr/bin/velloran" ]] && echo "${p#/proc/}"
        done
    }
    [[ -n $(mate_hacks) ]] || fail "no velloran process under the screen saver"
    start=$(now_ms)
    xdotool key space
    mate_done() {
        [[ -z $(mate_hacks) ]] &&
            in_session mate-screensaver-command --query 2>/dev/null | grep -q 'is inactive'
    }
    wait_for 5 mate_done || fail "after a key: $(in_session mate-screensaver-command --query 2>&1 | head -1); hack: $(mate_hacks)"
    figure "the screen saver inactive and velloran gone $(($(now_ms) - start)) ms after a key"
    ! grep -q velloran "$work/stderr" || fail "the hack said: $(grep velloran "$work/stderr")"
    ;;
daemon)
    need_tools xscreensaver xscreensaver-command
    start_xvfb 800x600
    prepare_daemon --root --cycle 2
    start_daemon
    saver_command -activate >"$work/stdout" 2>&1 || fail "the daemon did not take -activate"
    wait_for 10 screen0_drawing || fail "screen 0 is not drawing after the activation"
    first=$(now_ms)
    [[ -n $(hack_pids) ]] || fail "no velloran process under the daemon"
    # The next screen starts from its clear: screen 0 only ever adds coloured pixels, so the
    # first of them to turn black again marks the new screen.
    screenshot "$work/before.png" || fail "no screenshot"
    deadline=$((first + 6000))
    while :; do
        now=$(now_ms)
        ((now >= deadline)) && fail "no new screen within 6 s of screen 0"
        screenshot "$work/after.png" || fail "no screenshot"
        gone=$(blackened "$work/before.png" "$work/after.png")
        ((gone > 20)) && break
        mv "$work/after.png" "$work/before.png"
    done
    figure "a new screen $((now - first)) ms after screen 0 was seen ($gone pixels cleared)"
    ((now - first >= 1000 && now - first <= 4000)) ||
        fail "the new screen came $((now - first)) ms after screen 0, not about 2 s"
    drawn=$(convert "$work/after.png" -format %# info:)
    redrawn() { screenshot "$work/now.png" && [[ $(convert "$work/now.png" -format %# info:) != "$drawn" ]]; }
    wait_for 3 redrawn || fail "the new screen does not draw"
    saver_command -deactivate >>"$work/stdout" 2>&1 || fail "the daemon did not take -deactivate"
    start=$(now_ms)  # the daemon has answered: it has deactivated
    hack_gone() { [[ -z $(hack_pids) ]]; }
    within 3 hack_gone || fail "velloran still runs $((3 * slowdown)) s after the deactivation"
    figure "velloran gone $(($(now_ms) - start)) ms after the deactivation"
    ;;
gfx-killed)
    # The daemon starts its graphics process again when it dies, and that one a new hack in its
    # window, which has the id of the last (the server gives a new client the ids of the one
    # that went). The hack of the window that went must end as quietly as after any window's
    # end: while it draws (runs 1 to 3), and while it starts, before it has taken the window
    # (run 4: the graphics process killed as soon as its hack is there).
    need_tools xscreensaver xscreensaver-command
    start_xvfb 800x600
    prepare_daemon --root --cycle 0
    start_daemon
    # The hack draws: screen 0, changing from one look to the next (a graphics process started
    # again shows the last picture until its hack draws).
    picture_hash() { screenshot "$work/first.png" && convert "$work/first.png" -format %# info:; }
    drawing() {
        local first
        first=$(picture_hash) && screen0_drawing &&
            [[ $(convert "$work/now.png" -format %# info:) != "$first" ]]
    }
    # The graphics processes that started hacks PID... (another case's daemon may run beside).
    graphics_of() {
        local p parent
        for p in "$@"; do
            parent=$(ps -o ppid= -p "$p" | tr -d ' ')
            [[ $(ps -o comm= -p "$parent" 2>/dev/null) == xscreensaver-g* ]] && echo "$parent"
        done | sort -u
    }
    gone() { local p; for p in $hacks; do alive "$p" && return 1; done; return 0; }
    for ((run = 1; run <= 4; run++)); do
        saver_active || saver_command -activate >"$work/stdout" 2>&1 || fail "run $run: the daemon did not take -activate"
        wait_for 10 drawing || fail "run $run: screen 0 is not drawing"
        hacks=$(hack_pids)
        lines=$(wc -l <"$work/stderr")
        if ((run == 4)); then
            # The graphics process killed, and the server held as soon as the one started again
            # has forked its hack (the daemon logs it at once, with the pid), until the hack
            # waits for the server's answer: it has started, and cannot take its window before
            # its graphics process is killed too. Let go, the server destroys that window, and
            # the next graphics process makes one under the same id.
            forks() { grep -c "forked \"$work/bin/velloran " "$work/stderr"; }
            forked=$(forks)
            # shellcheck disable=SC2046,SC2086  # one id a word
            kill -KILL $(graphics_of $hacks)
            before=$hacks
            deadline=$(($(now_ms) + 10000 * patience))
            until (($(forks) > forked)); do
                (($(now_ms) < deadline)) || fail "run 4: the graphics process started no hack again"
            done
            kill -STOP "$xvfb_pid"
            hacks=$(grep "forked \"$work/bin/velloran " "$work/stderr" | tail -n 1 |
                sed -n 's/.* in pid \([0-9]*\) .*/\1/p')
            # Its own program, asleep, with a connection (a fork still starting runs, and the
            # graphics process's connection is closed at the hack's exec).
            waiting() {
                alive "$hacks" || return 0
                [[ $proc_state == S && $(readlink "/proc/$hacks/exe") == "$work/bin/velloran" &&
                   -n $(find "/proc/$hacks/fd" -lname 'socket:*' 2>/dev/null) ]]
            }
            wait_for 10 waiting || fail "run 4: the hack does not wait for the server"
        fi
        # shellcheck disable=SC2086
        gfx=$(graphics_of $hacks)
        [[ -n $hacks && -n $gfx ]] || fail "run $run: no hack ($hacks) or no graphics process ($gfx)"
        # shellcheck disable=SC2086
        kill -KILL $gfx
        if ((run == 4)); then
            kill -CONT "$xvfb_pid"
            hacks="$hacks $before"
        fi
        start=$(now_ms)
        wait_for 5 gone || fail "run $run: the hack still runs after its graphics process went"
        figure "run $run: the hack gone $(($(now_ms) - start)) ms after xscreensaver-gfx was killed"
        sleep 0.5
        said=$(tail -n +"$((lines + 1))" "$work/stderr" | grep '^velloran' || true)
        [[ -z $said ]] || fail "run $run: on the daemon's log: $said"
    done
    ;;
saver-ends)
    start_xvfb 800x600
    runs=0
    for end in "mousemove_relative 40 0" "key space" "click 1" "click 3"; do
        xdotool mousemove 400 300
        start_app --saver --cycle 0
        wait_for 10 screen0_drawing || fail "$end: screen 0 is not drawing"
        box_shown && fail "$end: the greeting was shown"
        xdotool mousemove_relative 2 0 && sleep 0.5
        app_ended && fail "$end: a pointer move of 2 px ended it"
        # shellcheck disable=SC2086  # the command and its arguments
        xdotool $end
        start=$(now_ms)  # xdotool has ended: the server has the move, key or click
        await_exit 3 "$start" "$end"
        [[ $status == 0 ]] || fail "$end: exit status $status, wanted 0: $(cat "$work/stderr")"
        expect_quiet "$end"
        runs=$((runs + 1))
    done
    figure "ended with 0: $runs of 4"
    ;;
saver-monitors)
    need_tools xrandr
    start_xvfb 1600x600
    # The left one takes the screen's output, whose own monitor over both goes then.
    for monitor in left/0/screen right/800/none; do
        IFS=/ read -r name left output <<<"$monitor"
        xrandr --setmonitor "$name" "800/211x600/159+$left+0" "$output" >/dev/null ||
            fail "cannot make the monitor $name"
    done
    start_app VELLORAN_E2E_RUN="$$-monitors" --saver --screen 6 --cycle 0
    # The mosaic on the right; screen 6's balls on black on the left, no mosaic's squares there.
    wait_for 10 mosaic_in 800 600 800 || fail "the second monitor does not show screen 7"
    screenshot "$work/now.png"
    convert "$work/now.png" -crop 800x600+0+0 +repage "$work/left.png"
    left_colours=$(colours "$work/left.png" | wc -l)
    ((left_colours > 2)) || fail "the first monitor shows $left_colours colours, not screen 6's balls"
    [[ $(pixel "$work/now.png" 2 10) == 0,0,0 && $(pixel "$work/now.png" 15 10) == 0,0,0 ]] ||
        fail "the first monitor shows the mosaic too"
    tagged() { grep -lsz "^VELLORAN_E2E_RUN=$$-monitors\$" /proc/[0-9]*/environ | cut -d/ -f3; }
    (($(tagged | wc -l) == 3)) || fail "not one show a monitor beside the first process: $(tagged)"
    xdotool key space
    start=$(now_ms)
    await_exit 3 "$start" "a key"
    [[ $status == 0 ]] || fail "exit status $status after a key, wanted 0: $(cat "$work/stderr")"
    none_tagged() { [[ -z $(tagged) ]]; }
    wait_for 2 none_tagged || fail "left running: $(tagged)"
    expect_quiet "a key"
    ;;
systemd-helper)
    need_tools xscreensaver xscreensaver-command dbus-daemon dbus-monitor dbus-send
    helper=/usr/libexec/xscreensaver/xscreensaver-systemd
    [[ -x $helper ]] || { log "skipped: no $helper"; exit 77; }
    python=/usr/bin/python3
    "$python" -c 'import dbus.mainloop.glib, gi.repository.GLib' 2>/dev/null ||
        { log "skipped: $python cannot import dbus and gi (python3-dbus, python3-gi)"; exit 77; }
    start_xvfb 800x600
    prepare_daemon --root --cycle 2
    cp "$(dirname "$0")/logind_standin.py" "$work/bin/"
    start_bus as_saver_user
    session_bus=$bus_address
    start_bus as_saver_user
    system_bus=$bus_address
    # The helper leaves at once where logind does not answer on the system bus.
    as_saver_user_bg "$python" "$work/bin/logind_standin.py" "$system_bus" >"$work/logind.log" 2>&1
    wait_for 10 grep -q ready "$work/logind.log" || fail "the logind stand-in did not start"
    # Every call to the screen saver's interfaces on the session bus, from anyone.
    as_saver_user_bg dbus-monitor --address "$session_bus" \
        "type='method_call',interface='org.freedesktop.ScreenSaver'" \
        "type='method_call',interface='org.gnome.ScreenSaver'" >"$work/calls.txt" 2>&1
    # The daemon starts the helper itself, which takes the screen saver's name on the bus.
    start_daemon DBUS_SESSION_BUS_ADDRESS="$session_bus" DBUS_SYSTEM_BUS_ADDRESS="$system_bus"
    on_session_bus() {  # on_session_bus DESTINATION PATH METHOD [ARG...]
        as_saver_user dbus-send --bus="$session_bus" --print-reply --dest="$1" "$2" "${@:3}" 2>/dev/null
    }
    helper_there() {
        on_session_bus org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.ScreenSaver | grep -q 'boolean true'
    }
    wait_for 10 helper_there || fail "the daemon's helper does not hold org.freedesktop.ScreenSaver"
    # The monitor hears such calls: one that asks nothing of the saver.
    heard() {
        on_session_bus org.freedesktop.ScreenSaver /org/freedesktop/ScreenSaver \
            org.freedesktop.ScreenSaver.GetActive >/dev/null
        grep -q 'member=GetActive' "$work/calls.txt"
    }
    wait_for 10 heard || fail "dbus-monitor does not hear the calls to the screen saver"
    asked() { grep -E 'member=(Inhibit|SimulateUserActivity)' "$work/calls.txt"; }
    # -activate waits for the screen to blank, and times out where it is deactivated at once.
    saver_command -activate >"$work/stdout" 2>&1 ||
        fail "the daemon did not stay activated; asked: $(asked)"
    wait_for 10 screen0_drawing || fail "screen 0 is not drawing after the activation"
    [[ -n $(hack_pids) ]] || fail "no velloran process under the daemon"
    # A minute of the show: the helper took a hack that asked to keep the screen on for a
    # player, and deactivated the daemon at once or within 50 s.
    start=$(now_ms)
    while ((($(now_ms) - start) < 60000)); do
        saver_active || fail "the daemon was deactivated $(($(now_ms) - start)) ms into the show; asked: $(asked)"
        [[ -n $(hack_pids) ]] || fail "velloran ended $(($(now_ms) - start)) ms into the show"
        sleep 0.5
    done
    figure "the daemon still active $(($(now_ms) - start)) ms into the show"
    helper_there || fail "the helper left the bus during the show"
    [[ -z $(asked) ]] || fail "the screen saver was asked: $(asked)"
    ;;
no-leftovers)
    # Where dbus-x11 is installed, a program that finds no session bus may have one started
    # through the X server, which outlives it.
    [[ -x /usr/bin/dbus-launch ]] || { log "skipped: dbus-x11 is not installed"; exit 77; }
    need_tools dbus-daemon
    start_xvfb 800x600
    open_window 320x240
    start_bus
    private_bus=$bus_address
    up() {  # up MODE: the show has opened its display and draws, or shows its greeting
        case $1 in
        root) screen0_drawing ;;
        window-id) mosaic_in 320 240 ;;
        *) [[ -n $(windows_named Velloran) ]] ;;
        esac
    }
    # The processes whose environment holds TAG: the program's and all it started.
    tagged() { grep -lsz "^VELLORAN_E2E_RUN=$1\$" /proc/[0-9]*/environ | cut -d/ -f3; }
    runs=0
    for bus in none private; do
        for mode in desktop fit window root window-id; do
            case $mode in
            desktop) args=() ;;
            fit | window | root) args=("--$mode") ;;
            window-id) args=(--window-id "$window_id" --screen 7 --cycle 0) ;;
            esac
            tag="$$-$bus-$mode"
            run_under=()
            bus_env=(DBUS_SESSION_BUS_ADDRESS="$private_bus")
            if [[ $bus == none ]]; then
                # As in a session started by hand: nothing says where a bus is.
                run_under=(env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR)
                bus_env=()
            fi
            start_app "${bus_env[@]}" VELLORAN_E2E_RUN="$tag" "${args[@]}"
            wait_for 10 up "$mode" || fail "$bus bus, --$mode: the show did not come up"
            kill -TERM "$app_pid"
            await_exit 5 "$(now_ms)" "$bus bus, $mode"
            left=$(tagged "$tag")
            if [[ -n $left ]]; then
                listing=$(ps -o pid,args -p "${left//$'\n'/,}")
                # They would outlive the case too. One id a word:
                # shellcheck disable=SC2086
                kill $left 2>/dev/null
                fail "$bus bus, $mode: left running: $listing"
            fi
            runs=$((runs + 1))
        done
    done
    figure "runs without a process left: $runs"
    ;;
screens)
    # The daemon starts a hack on each X screen, and each starts on another screen of the show:
    # --screen 6 on the first, and the second's number added on the second, the mosaic.
    need_tools xscreensaver xscreensaver-command
    start_xvfb_with -screen 0 800x600x24 -screen 1 800x600x24
    prepare_daemon --root --screen 6 --cycle 0
    start_daemon
    saver_command -activate >"$work/stdout" 2>&1 || fail "the daemon did not take -activate"
    DISPLAY=$DISPLAY.1 wait_for 10 mosaic_in 800 600 || fail "X screen 1 does not show screen 7"
    # Screen 6's balls on black, where the mosaic would have its squares.
    balls() {
        screenshot "$work/now.png" || return 1
        [[ $(colours "$work/now.png") == *"(0,0,0)"* && $(colours "$work/now.png" | wc -l) -gt 1 ]] &&
            ! mosaic_in 800 600
    }
    wait_for 10 balls || fail "X screen 0 does not show screen 6 beside screen 1's mosaic"
    [[ $(hack_pids | wc -l) == 2 ]] || fail "not one hack per X screen: $(hack_pids)"
    ;;
monitors)
    # One X screen of two monitors, the daemon's window on the second: the hack there starts
    # one screen further on.
    need_tools xrandr
    start_xvfb 1600x600
    for monitor in left/0 right/800; do
        xrandr --setmonitor "${monitor%/*}" "800/211x600/159+${monitor#*/}+0" none ||
            fail "cannot make the monitor ${monitor%/*}"
    done
    open_window 800x600+800+0
    XSCREENSAVER_WINDOW=$window_id start_app --root --screen 6 --cycle 0
    wait_for 10 mosaic_in 800 600 800 || fail "the window on the second monitor does not show screen 7"
    ;;
fps)
    # --fps draws the frame rate in the bottom left corner of what is shown: as a hack, and as
    # the show a person watches (over the greeting).
    start_xvfb 800x600
    open_window 640x480
    # The pixels of the box WIDTHxHEIGHT+X+Y of the screen that are white, or nearly (the
    # text's antialiased strokes).
    white_in() {  # white_in WIDTHxHEIGHT+X+Y [THRESHOLD]
        screenshot "$work/now.png" || return 1
        convert "$work/now.png" -crop "$1" +repage -colorspace gray -threshold "${2:-99}%" \
            -format '%[fx:int(mean*w*h+0.5)]' info:
    }
    text_in() { (($(white_in "$1" 75) > 20)); }
    # The white of the box that lies in no 3x3 block of white: a stroke of text, where one of
    # the mosaic's random colours near enough to white is a solid square (which opening keeps).
    strokes_in() {  # strokes_in WIDTHxHEIGHT+X+Y
        screenshot "$work/now.png" || return 1
        convert "$work/now.png" -crop "$1" +repage -colorspace gray -threshold 99% \
            \( +clone -morphology Open Square:1 \) -compose difference -composite \
            -format '%[fx:int(mean*w*h+0.5)]' info:
    }
    start_app --window-id "$window_id" --screen 7 --cycle 0 --fps
    wait_for 10 mosaic_in 640 480 || fail "the mosaic does not fill the window"
    wait_for 5 text_in 200x60+0+420 || fail "no frame rate in the window's bottom left corner"
    (($(strokes_in 200x60+0+420) > 20)) || fail "the frame rate's text is not found as strokes"
    (($(strokes_in 440x420+200+0) == 0)) || fail "text beside the corner, in the mosaic"
    close_window
    stop_app
    start_app --fit --fps
    wait_for 10 box_shown || fail "the greeting did not show"
    wait_for 5 text_in 200x60+0+540 || fail "no frame rate in the bottom left corner of the greeting's screen"
    # Flat out, the passes a second differ from one second to the next: each renewal shows
    # (the figures, right of the lines' labels).
    xdotool key space
    wait_for 10 screen0_drawing || fail "screen 0 is not drawing after the greeting"
    figures() { screenshot "$work/now.png" && convert "$work/now.png" -crop 150x30+3+566 +repage -format %# info:; }
    first=$(figures)
    renewed() { [[ $(figures) != "$first" ]]; }
    wait_for 5 renewed || fail "the frame rate is not renewed"
    ;;
window-640)
    start_xvfb 800x600
    open_window 640x480
    start_app --window-id "$window_id" --screen 7 --cycle 0
    wait_for 10 mosaic_in 640 480 || fail "the mosaic does not fill the 640x480 window"
    window_command resize 800 600
    wait_for 5 mosaic_in 800 600 || fail "the mosaic does not fill the window grown to 800x600"
    window_command destroy
    start=$(now_ms)  # the helper has answered: the window is gone
    await_exit 2 "$start" "window destroyed"
    ((elapsed <= 1000 * slowdown)) || fail "the program took $elapsed ms to end after its window went"
    [[ $status == 0 ]] || fail "exit status $status after the window went"
    expect_quiet "window destroyed"
    ;;
window-gone)
    # The window destroyed by its owner at any moment of the drawing: over a short while of
    # the first screen's fast passes, which keep requests to the window on their way.
    start_xvfb 800x600
    runs=20
    for ((run = 1; run <= runs; run++)); do
        open_window 320x240
        start_app --window-id "$window_id" --cycle 0
        drawn() { screenshot "$work/now.png" && [[ $(pixel "$work/now.png" 160 120) != 128,128,128 ]]; }
        wait_for 10 drawn || fail "run $run: the show does not draw into the window"
        sleep "0.0$((run % 10))"  # a moment of the drawing that differs from run to run
        window_command destroy
        start=$(now_ms)
        await_exit 3 "$start" "run $run: window destroyed"
        [[ $status == 0 ]] || fail "run $run: exit status $status after the window went: $(cat "$work/stderr")"
        expect_quiet "run $run: window destroyed"
        close_window
    done
    figure "runs that ended quietly with 0: $runs"
    ;;
input-only)
    start_xvfb 800x600
    open_window 320x240 input-only
    start=$(now_ms)
    start_app --window-id "$window_id"
    await_exit 5 "$start" "an InputOnly window"
    [[ $status == 1 ]] || fail "exit status $status, wanted 1"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "stderr is not one line: $(cat "$work/stderr")"
    grep -q "^velloran: .*$window_id.*cannot be drawn into" "$work/stderr" ||
        fail "stderr does not say the window cannot be drawn into: $(cat "$work/stderr")"
    ;;
window-160)
    start_xvfb 800x600
    open_window 160x120
    # As the daemon's settings dialog runs its preview: the settings' command, then the window.
    start_app --root --window-id "$window_id" --screen 7 --cycle 0
    wait_for 10 mosaic_in 160 120 || fail "the mosaic does not fill the 160x120 window"
    sleep 0.3  # well inside the next second's sleep
    start=$(now_ms)
    kill -TERM "$app_pid"
    await_exit 2 "$start" "SIGTERM"
    ((elapsed <= 300 * slowdown)) || fail "SIGTERM took $elapsed ms to end the program"
    [[ $status == 143 ]] || fail "exit status $status after SIGTERM, wanted 143"
    window_viewable || fail "the window was unmapped or destroyed with the program"
    ;;
starting)
    start_xvfb 800x600
    kill -STOP "$xvfb_pid"
    start_app --root
    connecting() { [[ -n $(find "/proc/$app_pid/fd" -lname 'socket:*' 2>/dev/null) ]]; }
    wait_for 5 connecting || fail "the program did not connect to the server"
    sleep 0.3  # well into the wait for the server's answer
    start=$(now_ms)
    kill -TERM "$app_pid"
    await_exit 2 "$start" "SIGTERM while starting"
    ((elapsed <= 300 * slowdown)) || fail "SIGTERM took $elapsed ms to end the program"
    [[ $status == 143 ]] || fail "exit status $status after SIGTERM while starting, wanted 143"
    kill -CONT "$xvfb_pid"
    ;;
root)
    start_xvfb 800x600
    start_app --root --cycle 0
    wait_for 10 screen0_drawing || fail "screen 0 is not drawing on the root window"
    [[ -z $(xwininfo -root -children | awk '/child(ren)?:/ { n = $1 } END { if (n) print n }') ]] ||
        fail "the program made windows of its own: $(xwininfo -root -children)"
    start=$(now_ms)
    kill -TERM "$app_pid"
    await_exit 2 "$start" "SIGTERM"
    ;;
no-window)
    start_xvfb 800x600
    start=$(now_ms)
    start_app --window-id 0x1fffff0
    await_exit 5 "$start" "a window that is not there"
    [[ $status == 1 ]] || fail "exit status $status, wanted 1"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "stderr is not one line: $(cat "$work/stderr")"
    grep -q '^velloran: .*0x1fffff0' "$work/stderr" || fail "stderr does not name the window: $(cat "$work/stderr")"
    start=$(now_ms)
    XSCREENSAVER_WINDOW=window start_app --root
    await_exit 5 "$start" "XSCREENSAVER_WINDOW=window"
    [[ $status == 1 ]] || fail "exit status $status, wanted 1"
    [[ $(wc -l <"$work/stderr") == 1 ]] || fail "stderr is not one line: $(cat "$work/stderr")"
    grep -q '^velloran: XSCREENSAVER_WINDOW .*"window"' "$work/stderr" ||
        fail "stderr does not name the variable: $(cat "$work/stderr")"
    # Its control bytes are shown, not obeyed: a trailing line end, an escape that would clear
    # the terminal.
    start=$(now_ms)
    XSCREENSAVER_WINDOW=$'0x1fffff0\n\e[2J' start_app --root
    await_exit 5 "$start" "XSCREENSAVER_WINDOW with control bytes"
    [[ $status == 1 ]] || fail "exit status $status, wanted 1"
    [[ $(cat "$work/stderr") == 'velloran: XSCREENSAVER_WINDOW is not a window id: "0x1fffff0\n\e[2J"' ]] ||
        fail "the control bytes are not shown escaped in one line: $(cat -A "$work/stderr")"
    ;;
server-gone)
    start_xvfb 800x600
    open_window 320x240
    start_app --window-id "$window_id" --screen 7 --cycle 0
    wait_for 10 mosaic_in 320 240 || fail "the mosaic does not fill the 320x240 window"
    start=$(now_ms)
    kill_xvfb
    await_exit 3 "$start" "server killed"
    ((elapsed <= 1000 * slowdown)) || fail "the program took $elapsed ms to end after the server went"
    expect_quiet "server killed"
    ;;
*)
    log "unknown case"
    exit 2
    ;;
esac
log passed
