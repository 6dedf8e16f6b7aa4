#!/usr/bin/env bash
# The show on Wayland in its own protocol, under sway's headless backend (no GPU, its pixman
# renderer, no input devices but the virtual keyboards that wtype makes), with swaybar at the
# top of each output:
#
#   sway_e2e.sh VELLORAN CASE ARTEFACT_DIR FRAMES [VIRTUAL_POINTER]
#
# CASE is one of
#   fit        --fit --paced on a 1280x720 output: the greeting is the picture that
#              `velloran-frames --greeting --desktop 1280x720` makes, pixel for pixel (full screen
#              over swaybar: not one of its pixels); Return, then keys through the screens
#              (screen 2's blue ball after two, screen 0 again after eight); ESC: status 0
#   bare       the bare show on an 800x600 output: its greeting as velloran-frames makes it,
#              Return, screen 0, ESC: 0; on a 1280x720 one its Wrong Resolution box, Return:
#              status 1 and the line that says what would show it
#   window     --window: an ordinary window that sway frames (not one drawing its own), made
#              floating and resized to 1000x500: the picture fitted into it with bars; F11 makes
#              it full screen, Alt+Enter a window again; its close (sway's kill): status 0
#   keyboards  100 separate wtype calls, each a new virtual keyboard whose keymap reaches the
#              show before its key, and the layout switched (xkb_layout de) among them: the show
#              lives through them and every key counts (the screen they step to is drawn); ESC: 0
#   scale2     the output at scale 2 (1280x720), and at 1.5 (1920x1080): the greeting at the
#   scale1.5   output's device pixels is velloran-frames' picture of that size (whole blocks,
#              nothing scaled by the compositor)
#   monitors   two outputs: --monitor 1 goes full screen on the second, as velloran-frames draws
#              it; --monitor 2 ends with status 1 and says there are two (0 to 1)
#   saver      (VIRTUAL_POINTER) --saver on two outputs: no greeting, both covered (nothing of the
#              background or the bar, screen 0's red on the first); a wtype key ends it with
#              status 0, and so does `swaymsg seat - cursor move 40 30` (the seat's pointer a
#              virtual one, held by the helper), no process left
#   swayidle   the README's line for swayidle (a timeout of 1 s): the idle output covered by
#              --saver (no greeting), a key ends it with status 0, and once idle again it is back
# sway refuses to run as root: where the case runs as root, sway runs as the system user
# velloran-e2e (made if missing), with a private XDG_RUNTIME_DIR of its own; the show, grim,
# wtype and swaymsg reach it there. Exit status 0 on success, 77 when a tool is missing, 1 on
# failure (the compositor's picture, its tree and the program's output kept in ARTEFACT_DIR).
set -u

# The program, the case and where failures go: the arguments every script takes.
# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"

frames=${4:-}
pointer_helper=${5:-}
# The compositor's picture, for the helpers that read one (box_shown, pixel).
screenshot() { grim "$1" 2>/dev/null; }
sway_user=velloran-e2e
sway_pid=
holder_pid=

on_cleanup() {
    if [[ -n ${pointer_PID:-} ]]; then
        local input=${pointer[1]}
        exec {input}>&-
        wait "$pointer_PID" 2>/dev/null
    fi
    # shellcheck disable=SC2086  # none, one or two ids
    end_processes $holder_pid ${idle_pid:-} $sway_pid
    if [[ -n $sway_pid && -n ${failed:-} ]]; then
        cp "$work/sway.log" "$artefacts/$case_name-sway.txt" 2>/dev/null
    fi
}

case $case_name in
fit | bare | window | keyboards | scale2 | scale1.5 | monitors | saver | swayidle) ;;
*) log "unknown case"; exit 2 ;;
esac
need_tools sway swaybar swaybg grim wtype swaymsg convert python3
[[ -x $frames ]] || { log "skipped: no velloran-frames"; exit 77; }

# --- the compositor ---

# start_sway [OUTPUTS]: sway on OUTPUTS (1) headless outputs of 1280x720, swaybar at the top of
# each; the clients' environment points at it.
start_sway() {
    if [[ $(id -u) == 0 ]]; then
        system_user "$sway_user"
        chmod 755 "$work"
    fi
    export XDG_RUNTIME_DIR=$work/runtime
    install -d -m 700 "$XDG_RUNTIME_DIR"
    [[ $(id -u) == 0 ]] && chown "$sway_user:" "$XDG_RUNTIME_DIR"
    cat >"$work/sway.conf" <<EOF
xwayland disable
output * bg #336699 solid_color
default_border normal
bar {
    position top
    status_command while :; do echo velloran-e2e; sleep 1; done
}
EOF
    chmod 644 "$work/sway.conf"
    local as=()
    [[ $(id -u) == 0 ]] && as=(runuser -u "$sway_user" --)
    # A home and a session of its own; no input devices but virtual ones.
    (cd / && exec "${as[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS="${1:-1}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1) &
    sway_pid=$!
    socket() { found=$(cd "$XDG_RUNTIME_DIR" && ls sway-ipc.*.sock wayland-* 2>/dev/null | tr '\n' ' '); [[ $found == *sway-ipc*wayland-* ]]; }
    wait_for 20 socket || fail "sway did not start: $(tail -3 "$work/sway.log")"
    export SWAYSOCK=$XDG_RUNTIME_DIR/$(cd "$XDG_RUNTIME_DIR" && ls sway-ipc.*.sock | head -n1)
    export WAYLAND_DISPLAY=$(cd "$XDG_RUNTIME_DIR" && ls | grep -m1 -x 'wayland-[0-9]*')
    unset DISPLAY
    bar_up() { [[ $(swaymsg -t get_bar_config 2>/dev/null) == *'"bar-0"'* ]] && grim "$work/now.png" 2>/dev/null; }
    wait_for 10 bar_up || fail "sway does not answer"
}

# The person's keyboard: one virtual keyboard that stays while the case runs, so that the seat
# always has a keyboard (as a desktop's has), and each wtype call after it is a keyboard that
# joins it.
hold_keyboard() {
    wtype -s 3600000 -k F24 &
    holder_pid=$!
    sleep 0.3
}

key() { wtype -k "$@" || fail "wtype could not press $*"; }
tree() { swaymsg -t get_tree; }

# A field of the show's window in sway's tree (python's repr), or of the output it is on with
# output=1: fullscreen_mode, border, rect.
show_node() {  # show_node FIELD [output]
    tree | python3 -c '
import json, sys
field, want_output = sys.argv[1], len(sys.argv) > 2
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("app_id") == "velloran":
        print(output if want_output else node.get(field))
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)
sys.exit(1)' "$@"
}

fail_here() {
    failed=1
    grim "$artefacts/$case_name-failure.png" 2>/dev/null && log "picture: $artefacts/$case_name-failure.png"
    tree >"$artefacts/$case_name-tree.txt" 2>&1
    fail "$@"
}

# How many pixels of the compositor's picture (of OUTPUT, or all of it) differ from FILE.
differing() {  # differing FILE [OUTPUT]
    grim ${2:+-o "$2"} "$work/grab.png" 2>/dev/null || { echo grim-failed; return; }
    compare -metric AE "$work/grab.png" "$1" "$work/diff.png" 2>&1 >/dev/null
}

# The compositor's picture is exactly FILE (within SECONDS).
expect_picture() {  # expect_picture SECONDS FILE WHAT [OUTPUT]
    same() { [[ $(differing "$2" "${4:-}") == 0 ]]; }
    if ! wait_for "$1" same "$@"; then
        cp "$work/grab.png" "$artefacts/$case_name-seen.png" 2>/dev/null
        cp "$2" "$artefacts/$case_name-wanted.png"
        fail_here "$3: $(differing "$2" "${4:-}") pixels differ from $(basename "$2")"
    fi
}

greeting_of() {  # greeting_of WIDTHxHEIGHT FILE [--size]: velloran-frames' greeting
    "$frames" --greeting "${3:---desktop}" "$1" --out "$2" || fail "velloran-frames failed"
}

# The colours of the picture of OUTPUT, or of all of them.
seen_colours() { grim ${1:+-o "$1"} "$work/grab.png" 2>/dev/null && colours "$work/grab.png"; }
screen0() { local c; c=$(seen_colours) && [[ $c != *"(0,0,200)"* && $c == *"(255,0,0)"* ]]; }
screen2() { local c; c=$(seen_colours) && [[ $c == *"(0,0,200)"* && $c == *"(255,0,0)"* ]]; }

started() { app_ended && fail_here "the show ended: $(cat "$work/stderr")"; }

# Return closes the greeting and screen 0 draws.
greeted() {
    key Return
    wait_for 5 screen0 || fail_here "Return did not close the greeting, or screen 0 is not drawing"
}

esc_ends() {
    key Escape
    await_exit 5 "$(now_ms)" "ESC"
    expect_status 0 "ESC"
}

case $case_name in
fit)
    start_sway
    hold_keyboard
    greeting_of 1280x720 "$work/greeting.png"
    start_app --fit --paced
    expect_picture 20 "$work/greeting.png" "the fitted greeting over the whole output"
    [[ $(show_node fullscreen_mode) == 1 ]] || fail_here "the show is not full screen in sway's tree"
    greeted
    key space
    key space
    wait_for 5 screen2 || fail_here "two keys did not bring up screen 2"
    for _ in 1 2 3 4 5 6; do key space; done
    wait_for 5 screen0 || fail_here "eight keys did not bring screen 0 back"
    esc_ends
    ;;
bare)
    start_sway
    hold_keyboard
    swaymsg output HEADLESS-1 mode 800x600 >/dev/null || fail "sway cannot make the output 800x600"
    greeting_of 800x600 "$work/greeting.png" --size
    start_app
    expect_picture 20 "$work/greeting.png" "the bare show's greeting on an 800x600 output"
    greeted
    esc_ends
    swaymsg output HEADLESS-1 mode 1280x720 >/dev/null
    start_app
    wait_for 20 box_shown || { started; fail_here "no Wrong Resolution box on a 1280x720 output"; }
    key Return
    await_exit 5 "$(now_ms)" "Return on the Wrong Resolution box"
    [[ $status == 1 ]] || fail "the Wrong Resolution box: status $status, wanted 1"
    grep -q "the screen is 1280x720 and the show needs 800x600" "$work/stderr" ||
        fail "no line saying what would show it: $(cat "$work/stderr")"
    ;;
window)
    start_sway
    hold_keyboard
    start_app --window
    wait_for 20 box_shown || { started; fail_here "no greeting in a window"; }
    # sway frames it (xdg-decoration): the window does not draw its own ("csd").
    border=$(show_node border)
    [[ $border == normal || $border == pixel ]] || fail_here "the window's frame is '$border'"
    [[ $(show_node fullscreen_mode) == 0 ]] || fail_here "--window opened full screen"
    greeted
    swaymsg '[app_id=velloran] floating enable, resize set 1000 500, move position 100 100' \
        >/dev/null || fail_here "sway could not resize the window"
    # The picture fitted into the window's inside (about 1000x470 below sway's title bar):
    # black bars left and right of it, screen 0's red dots within it.
    fitted() {
        local x y w h
        read -r x y w h < <(tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "velloran":
        r, w = n["rect"], n["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))')
        ((w > 900 && h > 400 && w < 1100)) && screenshot "$work/now.png" || return 1
        local fit=$((h * 4 / 3))
        [[ $(pixel "$work/now.png" $((x + (w - fit) / 4)) $((y + h / 2))) == 0,0,0 &&
           $(pixel "$work/now.png" $((x + w - (w - fit) / 4)) $((y + h / 2))) == 0,0,0 ]] || return 1
        convert "$work/now.png" -crop "${fit}x$h+$((x + (w - fit) / 2))+$y" +repage \
            -format %c histogram:info: | grep -q '(255,0,0)'
    }
    wait_for 5 fitted || fail_here "the picture is not fitted into the resized window"
    key F11
    full() { [[ $(show_node fullscreen_mode) == 1 ]]; }
    wait_for 5 full || fail_here "F11 did not make the window full screen"
    wtype -M alt -k Return -m alt || fail "wtype could not press Alt+Enter"
    windowed() { [[ $(show_node fullscreen_mode) == 0 ]]; }
    wait_for 5 windowed || fail_here "Alt+Enter did not make it a window again"
    # The window's close (sway's kill asks the window to close, as its close button would).
    swaymsg '[app_id=velloran] kill' >/dev/null || fail_here "sway could not close the window"
    await_exit 5 "$(now_ms)" "the window's close"
    expect_status 0 "the window's close"
    ;;
keyboards)
    start_sway
    hold_keyboard
    start_app --fit --paced
    wait_for 20 box_shown || { started; fail_here "no greeting"; }
    greeted
    # Each call its own keyboard: 96 keys step through the screens twelve times, to screen 0.
    for _ in $(seq 96); do
        key space
        started
    done
    wait_for 5 screen0 || fail_here "96 keyboards did not bring screen 0 back (keys lost)"
    key space
    key space
    wait_for 5 screen2 || fail_here "two more did not bring up screen 2"
    swaymsg input type:keyboard xkb_layout de >/dev/null || fail_here "sway refused the layout"
    started
    # Under the new layout, six more (y is z there; every key steps the screen): screen 0.
    key y
    for _ in 1 2 3 4 5; do key space; done
    wait_for 5 screen0 || fail_here "keys after the layout switch did not bring screen 0 back"
    key Escape
    await_exit 5 "$(now_ms)" "ESC after 100 keyboards"
    expect_status 0 "ESC after 100 keyboards"
    ;;
scale2 | scale1.5)
    start_sway
    hold_keyboard
    # 1920x1080 at 1.5 is 1280x720 logical pixels: a whole number of them, which sway (without
    # fractional-scale-v1) needs to map a buffer's pixels one to one.
    mode=1280x720
    [[ $case_name == scale1.5 ]] && mode=1920x1080
    swaymsg output HEADLESS-1 mode "$mode" scale "${case_name#scale}" >/dev/null ||
        fail "sway refused the mode or the scale"
    greeting_of "$mode" "$work/greeting.png"
    start_app --fit
    expect_picture 20 "$work/greeting.png" "the greeting at scale ${case_name#scale}"
    greeted
    esc_ends
    ;;
monitors)
    start_sway 2
    hold_keyboard
    greeting_of 1280x720 "$work/greeting.png"
    start_app --fit --monitor 1
    expect_picture 20 "$work/greeting.png" "the greeting on the second output" HEADLESS-2
    [[ $(show_node output output) == HEADLESS-2 ]] || fail_here "the show is not on HEADLESS-2"
    # The keys go where sway's focus is, as a person's click would put it.
    swaymsg '[app_id=velloran] focus' >/dev/null
    greeted
    esc_ends
    start_app --fit --monitor 2
    await_exit 10 "$(now_ms)" "--monitor 2"
    [[ $status == 1 ]] || fail "--monitor 2: status $status, wanted 1"
    grep -q "cannot use monitor 2 of the Wayland display .*: it has 2 monitors (0 to 1)" \
        "$work/stderr" || fail "--monitor 2: $(cat "$work/stderr")"
    ;;
saver)
    [[ -x $pointer_helper ]] || { log "skipped: no virtual pointer helper"; exit 77; }
    start_sway 2
    hold_keyboard
    # The seat's pointer, held until the case ends (its standard input closed).
    coproc pointer { exec "$pointer_helper" 2>"$work/pointer.log"; }
    read -r -t 10 _ <&"${pointer[0]}" || fail "no virtual pointer: $(cat "$work/pointer.log")"
    for end in "key" "pointer"; do
        start_app VELLORAN_E2E_RUN="$$-$end" --saver --cycle 0
        # Screen 0's red dots over all of the first, the second's screen 1 drawing; nowhere the
        # background's blue or the bar.
        covered() {
            local first second
            first=$(seen_colours HEADLESS-1) && second=$(seen_colours HEADLESS-2) || return 1
            [[ $first == *"(255,0,0)"* && $first != *"(51,102,153)"* &&
               $second != *"(51,102,153)"* && $(wc -l <<<"$second") -gt 2 ]]
        }
        wait_for 20 covered || { started; fail_here "$end: the two outputs are not covered"; }
        box_shown && fail_here "$end: the greeting was shown"
        if [[ $end == pointer ]]; then
            swaymsg seat - cursor move 2 0 >/dev/null && sleep 0.5
            app_ended && fail_here "a pointer move of 2 px ended it"
        fi
        started
        if [[ $end == pointer ]]; then
            swaymsg seat - cursor move 40 30 >/dev/null || fail_here "sway could not move the pointer"
        else
            key space
        fi
        start=$(now_ms)  # swaymsg or wtype has ended: sway has the move or the key
        await_exit 5 "$start" "$end"
        expect_status 0 "$end"
        left() { grep -lsz "^VELLORAN_E2E_RUN=$$-$end\$" /proc/[0-9]*/environ; }
        none_left() { [[ -z $(left) ]]; }
        wait_for 2 none_left || fail "$end: left running: $(left)"
    done
    ;;
swayidle)
    need_tools swayidle
    start_sway
    hold_keyboard
    # As README gives it, with its status noted a line a run.
    (cd "$work" && exec env "${app_env[@]}" VELLORAN_E2E_RUN="$$-idle" swayidle -w timeout 1 \
        "$velloran --saver 2>>'$work/stderr'; echo \$? >>'$work/statuses'" >"$work/idle.log" 2>&1) &
    idle_pid=$!
    ran() { [[ -f $work/statuses ]] && wc -l <"$work/statuses" || echo 0; }
    covered() { local c; c=$(seen_colours) && [[ $c == *"(255,0,0)"* && $c != *"(51,102,153)"* ]]; }
    for round in 1 2; do
        wait_for 20 covered ||
            fail_here "round $round: idle, the output is not covered: $(cat "$work/idle.log")"
        box_shown && fail_here "round $round: the greeting was shown"
        key space
        ended() { [[ $(ran) == "$round" ]]; }
        wait_for 5 ended || fail_here "round $round: a key did not end it"
        [[ $(tail -n 1 "$work/statuses") == 0 ]] ||
            fail "round $round: exit status $(tail -n 1 "$work/statuses"), wanted 0" \
                "($(cat "$work/stderr"))"
    done
    ;;
esac

log passed
