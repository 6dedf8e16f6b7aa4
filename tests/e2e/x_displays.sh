# The X display numbers a script's servers take, and a private Xvfb on one: shared by the
# end-to-end scripts (e2e_common.sh) and the benchmarks (bench/private_xvfb.sh). Sourced by a
# script that has its scratch folder in work, a `fail MESSAGE` that ends it, and calls
# release_held_displays as it ends.
held_displays=()  # the display numbers this script holds with lock files of its own
xvfb_pid=
xvfb_display=

# launch_xvfb XVFB_ARGUMENTS...: Xvfb (no reset, no TCP) with the arguments given (screens,
# extensions, -auth), its output in $work/xvfb.log; sets xvfb_pid, and xvfb_display once it
# listens. Xvfb writes its display number to the descriptor once it listens: one it picked
# itself, or the one claimed from VELLORAN_TEST_DISPLAYS. Without -noreset it resets when its
# last client (a probe of ours) leaves, and refuses the connections that come in meanwhile.
launch_xvfb() {
    local number=() tries
    while :; do
        if display_range; then
            claim_display
            number=(":$claimed")
        fi
        rm -f "$work/display"  # a second server's number, not the first one's
        Xvfb "${number[@]}" -displayfd 3 -noreset "$@" -nolisten tcp 3>"$work/display" \
            >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for ((tries = 0; tries < 200; tries++)); do
            xvfb_started && break
            sleep 0.05
        done
        xvfb_started || fail "Xvfb did not start in 10 s ($(cat "$work/xvfb.log"))"
        [[ -s $work/display ]] && break
        wait "$xvfb_pid" || true
        xvfb_pid=
        # A server that holds no lock file has the claimed number: the next one (this one stays
        # claimed, so the next claim passes it).
        ((${#number[@]} > 0)) || fail "Xvfb did not start ($(cat "$work/xvfb.log"))"
    done
    xvfb_display=$(head -n1 "$work/display")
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

# As the script ends: the lock files it holds go.
release_held_displays() {
    local n
    for n in "${held_displays[@]}"; do release_display "$n"; done
    held_displays=()
}
