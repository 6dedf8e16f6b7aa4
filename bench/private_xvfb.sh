# Sourced by the benchmark scripts that run the show: a private Xvfb of SIZE (WIDTHxHEIGHT) on a
# display number it picks itself, or one of VELLORAN_TEST_DISPLAYS (FIRST-LAST) as the tests
# take theirs, DISPLAY set to it, and at exit the show (app) and the server (xvfb_pid) stopped,
# the number given back and the scratch folder (work) removed.
#   start_private_xvfb SIZE
work=$(mktemp -d)
app=
fail() {
    echo "$0: $*" >&2
    exit 1
}
# shellcheck source=SCRIPTDIR/../tests/e2e/x_displays.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/x_displays.sh"
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    release_held_displays
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed (apt-get install xvfb)"
    launch_xvfb -screen 0 "$1x24"
    export DISPLAY=":$xvfb_display"
}

# Stops the server start_private_xvfb started, so that the next can start.
stop_private_xvfb() {
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
