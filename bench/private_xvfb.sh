# Sourced by the benchmark scripts that run the show: a private Xvfb of SIZE (WIDTHxHEIGHT) on a
# display number it picks itself, DISPLAY set to it, and at exit the show (app) and the server
# stopped and the scratch folder (work) removed.
#   start_private_xvfb SIZE
work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb() {
    command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
    Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Stops the server start_private_xvfb started, so that the next can start.
stop_private_xvfb() {
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=
    : >"$work/display"
}
