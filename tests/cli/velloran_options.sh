#!/usr/bin/env bash
# The command line of the real velloran binary, as a table. Run with no display at all for
# --help and --version, and with DISPLAY naming a server that is not there for the rest: a line
# the binary accepts then fails to open the display (status 1), one it refuses ends with status
# 2 and one line on stderr before anything is opened.
#
#   velloran_options.sh VELLORAN VERSION
set -u
velloran=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# run ARGS...: the program's status in $status, its output in $work/out and $work/err
run() {
    timeout 20 "$velloran" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
}

lines() { wc -l <"$1" | tr -d ' '; }

# --help and --version need no display, in any spelling.
while IFS='|' read -r arg kind; do
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$velloran" "$arg" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    [[ $status == 0 ]] || fail "$arg: status $status, wanted 0"
    [[ -s $work/err ]] && fail "$arg: wrote to stderr: $(cat "$work/err")"
    case $kind in
        help)
            grep -q '^Usage: velloran \[OPTION\]\.\.\.$' "$work/out" || fail "$arg: no usage line"
            for option in --fit --window --display=DPY --monitor=N --paced --speed=X '-h, --help' '-v, --version'; do
                grep -qE "^ +$option( |$)" "$work/out" || fail "$arg does not list $option"
            done
            grep -q 'Esc' "$work/out" || fail "$arg does not name the keys"
            ;;
        version)
            [[ $(cat "$work/out") == "velloran $version" ]] ||
                fail "--version printed '$(cat "$work/out")', wanted 'velloran $version'"
            ;;
    esac
    # Where the text cannot be written: said in one line, status 1.
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$velloran" "$arg" >/dev/full 2>"$work/err" </dev/null
    status=$?
    [[ $status == 1 ]] || fail "$arg >/dev/full: status $status, wanted 1"
    [[ $(lines "$work/err") == 1 ]] && grep -q "^velloran: cannot write the $kind: No space left on device$" "$work/err" ||
        fail "$arg >/dev/full: stderr does not say so: $(cat "$work/err")"
    # Started without a standard output: the same, for the system's reason.
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$velloran" "$arg" >&- 2>"$work/err" </dev/null
    status=$?
    [[ $status == 1 ]] || fail "$arg >&-: status $status, wanted 1"
    [[ $(lines "$work/err") == 1 ]] && grep -q "^velloran: cannot write the $kind: Bad file descriptor$" "$work/err" ||
        fail "$arg >&-: stderr does not say so: $(cat "$work/err")"
done <<'CASES'
--help|help
-h|help
-help|help
--he|help
--version|version
-version|version
-v|version
--ve|version
CASES

export DISPLAY=:98765
unset WAYLAND_DISPLAY

# Accepted: they get as far as the display. Under AddressSanitizer, leak checking is off for
# these: the client libraries that SDL probes keep what they allocated.
while IFS= read -r line; do
    read -r -a args <<<"$line"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run "${args[@]}"
    [[ $status == 1 ]] || fail "'$line': status $status, wanted 1 (cannot open the display)"
    grep -q "try 'velloran --help'" "$work/err" && fail "'$line' was refused: $(cat "$work/err")"
done <<'CASES'
--fit
--window
--paced
--speed 2
--speed=0.1
--speed=100
--monitor=1 --fit
--fit --paced --speed=4
-fit
-window -speed 2
--fi --pa
-monitor 1 -fi
-root
-window-id 0x400001 -cycle 5 -screen 3
--ro --sc=7 --cy=0
--speed=3 --speed=0.5
-root -install
-visual TrueColor -root
CASES

# --display names the X display, whatever DISPLAY says: the one line says which it could not
# open.
for line in "--display :98766" "-display=:98766" "--d :98766 --fit"; do
    read -r -a args <<<"$line"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run "${args[@]}"
    [[ $status == 1 ]] || fail "'$line': status $status, wanted 1 (cannot open the display)"
    grep -q ':98766' "$work/err" || fail "'$line' did not try :98766: $(cat "$work/err")"
    WAYLAND_DISPLAY=wayland-velloran-none ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run "${args[@]}"
    grep -q ':98766' "$work/err" || fail "'$line' with WAYLAND_DISPLAY set did not try :98766: $(cat "$work/err")"
done

# Refused: status 2, nothing on stdout, one line naming the fault.
while IFS='|' read -r line named; do
    read -r -a args <<<"$line"
    run "${args[@]}"
    [[ $status == 2 ]] || fail "'$line': status $status, wanted 2"
    [[ -s $work/out ]] && fail "'$line': wrote to stdout"
    [[ $(lines "$work/err") == 1 ]] || fail "'$line': $(lines "$work/err") lines on stderr, wanted 1"
    grep -qF -e "$named" "$work/err" || fail "'$line': stderr does not name '$named': $(cat "$work/err")"
    grep -qF "try 'velloran --help'" "$work/err" || fail "'$line': stderr does not point to --help"
done <<'CASES'
--fitt|'--fitt'
-x|'-x'
--wi|ambiguous option '--wi': --window, --window-id
-s 2|ambiguous option '-s'
screen|'screen'
--fit=1|--fit
--speed|--speed
--speed=fast|'fast'
--speed=0|'0'
--speed=101|'101'
--speed=nan|'nan'
--monitor=-1|'-1'
--monitor=x|'x'
--display 1|--display wants an X display name
-display=|--display wants an X display name
-speed=0|'0'
-fit=1|--fit takes no value
--fit --window|--fit and --window
--root --monitor 1|--root and --monitor exclude each other
CASES

# Control bytes of an argument, and of an environment value that a message quotes, are shown
# escaped: the message stays one line and cannot drive the terminal.
no_control_bytes() { ! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$work/err"; }
run --speed $'\e[2J\n'
[[ $status == 2 ]] || fail "--speed ESC[2J: status $status, wanted 2"
[[ $(lines "$work/err") == 1 ]] && no_control_bytes || fail "--speed ESC[2J: $(cat -v "$work/err")"
grep -qF "not '\e[2J\n'" "$work/err" || fail "--speed ESC[2J: not shown escaped: $(cat -v "$work/err")"
# A long value is echoed cut short: the first 200 characters and an ellipsis.
run --speed "$(printf '%0130000d' 0)"
[[ $status == 2 ]] || fail "--speed of 130000 bytes: status $status, wanted 2"
[[ $(lines "$work/err") == 1 && $(wc -c <"$work/err") -lt 400 ]] ||
    fail "--speed of 130000 bytes: $(wc -c <"$work/err") bytes in $(lines "$work/err") lines"
grep -qF "not '$(printf '%0200d' 0)…'" "$work/err" || fail "--speed of 130000 bytes: not cut: $(head -c 300 "$work/err")"
DISPLAY=$'\e[2J' ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run
[[ $status == 1 ]] || fail "DISPLAY=ESC[2J: status $status, wanted 1"
[[ $(lines "$work/err") == 1 ]] && no_control_bytes || fail "DISPLAY=ESC[2J: $(cat -v "$work/err")"
grep -qF 'DISPLAY="\e[2J"' "$work/err" || fail "DISPLAY=ESC[2J: not shown escaped: $(cat -v "$work/err")"

if [[ $failures -gt 0 ]]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "all cases passed"
