# Sourced by the benchmark scripts that run the show on Wayland: sway's headless backend with its
# software renderer (pixman) and one output of SIZE, no bar, in a runtime folder of its own;
# WAYLAND_DISPLAY set to it and DISPLAY unset. sway refuses root: run by root, it runs as the
# system user velloran-e2e (made if missing, as the e2e cases make it). Needs private_xvfb.sh
# (work) sourced first; `sway` is its process id.
#   start_private_sway SIZE
sway=
start_private_sway() {
    command -v sway >/dev/null || { echo "$0: sway is not installed (apt-get install sway)" >&2; exit 1; }
    local as=() user=velloran-e2e
    export XDG_RUNTIME_DIR=$work/sway-runtime
    install -d -m 700 "$XDG_RUNTIME_DIR"
    if [[ $(id -u) == 0 ]]; then
        id -u "$user" >/dev/null 2>&1 ||
            useradd --system --user-group --no-create-home --home-dir /nonexistent \
                --shell /usr/sbin/nologin "$user"
        chown "$user:" "$XDG_RUNTIME_DIR"
        chmod 755 "$work"
        as=(runuser -u "$user" --)
    fi
    printf 'xwayland disable\noutput * mode %s bg #000000 solid_color\n' "$1" >"$work/sway.conf"
    chmod 644 "$work/sway.conf"
    (cd / && exec "${as[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$work/sway.conf" >"$work/sway.log" 2>&1) &
    local runner=$! socket
    for _ in $(seq 100); do
        socket=$(cd "$XDG_RUNTIME_DIR" && ls | grep -m1 -x 'wayland-[0-9]*') && break
        sleep 0.1
    done
    [[ -n $socket ]] || { echo "$0: sway did not start: $(tail -3 "$work/sway.log")" >&2; exit 1; }
    # The compositor itself, not runuser above it.
    sway=$(pgrep -P "$runner" -x sway || pgrep -P "$(pgrep -P "$runner" | head -n1)" -x sway || echo "$runner")
    sway_runner=$runner
    export WAYLAND_DISPLAY=$socket
    unset DISPLAY
    sleep 0.5  # its output made
}

stop_private_sway() {
    kill "$sway_runner" 2>/dev/null
    [[ $sway != "$sway_runner" ]] && kill "$sway" 2>/dev/null
    wait "$sway_runner" 2>/dev/null || true
    sway= sway_runner=
    unset WAYLAND_DISPLAY
}
trap '[[ -n $sway ]] && stop_private_sway; cleanup' EXIT
