#!/usr/bin/env bash
# How the benchmark scripts choose their processors (bench/processors.sh): --cpu N among those
# the caller allows, else the caller's narrowed set as it stands, else one processor of all; a
# bad --cpu is one line and status 2; every other argument passes through in order.
#
#   bench_processors.sh PROCESSORS_SH
set -u
helper=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# choose [taskset -c LIST] ARGS...: "CPUS|SAID|ARGS" on stdout, status in $status, stderr in $err
choose() {
    local pin=()
    if [[ $1 == taskset ]]; then pin=(taskset -c "$3"); shift 3; fi
    out=$("${pin[@]}" bash -c 'source "$0"; choose_processors "$@"
        echo "$bench_cpus|$bench_cpus_said|${bench_args[*]}"' "$helper" "$@" 2>"$scratch")
    status=$?
    err=$(cat "$scratch")
}
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

mapfile -t allowed < <(taskset -c -p $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (i = $1; i <= ($2 == "" ? $1 : $2); i++) print i }')
first=${allowed[0]}
last=${allowed[-1]}
pair=$first
[[ $last != "$first" ]] && pair="$first,$last"

online=$(cat /sys/devices/system/cpu/online)

# Accepted: CASE|CPUS|SAID|ARGS LEFT|taskset -c LIST (or none)|ARGUMENTS
while IFS='|' read -r name cpus said left pin args; do
    # A set narrowed to all there are is no narrowing (a machine of one processor).
    [[ $pin == "$online" && $said == *caller* ]] && continue
    # shellcheck disable=SC2086
    if [[ -n $pin ]]; then choose taskset -c "$pin" $args; else choose $args; fi
    [[ $status == 0 ]] || fail "$name: status $status ($err)"
    [[ -z $err ]] || fail "$name: said on stderr: $err"
    [[ $out == "$cpus|$said|$left" ]] || fail "$name: got '$out', wanted '$cpus|$said|$left'"
done <<EOF_CASES
--cpu N, arguments around it kept|$first|processor $first (--cpu)|a --b|$pair|a --cpu $first --b
--cpu=N|$last|processor $last (--cpu)||$pair|--cpu=$last
the caller's set as it stands|$pair|processors $pair (the caller's)|800x600|$pair|800x600
EOF_CASES

# With every processor allowed, one of them, said to be the idlest.
if [[ $(taskset -c -p $$ | sed 's/.*: //') == "$online" ]]; then
    choose x
    [[ $status == 0 && $out =~ ^([0-9]+)\|processor\ ([0-9]+)\ \(the\ idlest\ of\ .*\)\|x$ &&
        ${BASH_REMATCH[1]} == "${BASH_REMATCH[2]}" ]] || fail "all allowed: got '$out' ($err)"
    printf '%s\n' "${allowed[@]}" | grep -qx "${out%%|*}" || fail "all allowed: ${out%%|*} is not allowed"
fi

# Refused: status 2 and one line naming what was asked
while IFS='|' read -r name pin args; do
    # shellcheck disable=SC2086
    if [[ -n $pin ]]; then choose taskset -c "$pin" $args; else choose $args; fi
    [[ $status == 2 ]] || fail "$name: status $status, wanted 2"
    [[ -z $out ]] || fail "$name: went on: $out"
    [[ $(wc -l <<<"$err") == 1 && $err == *--cpu* ]] || fail "$name: said '$err'"
done <<EOF_CASES
not a number||--cpu x
a negative number||--cpu -1
no number||--cpu
a processor there is not||--cpu 100000
outside the caller's set|$first|--cpu $((first + 1))
EOF_CASES

((failures == 0)) || { echo "$failures failure(s)" >&2; exit 1; }
echo "bench processors: all cases passed"
