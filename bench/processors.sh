# Sourced by the benchmark scripts: which processors their measured programs run on. The caller
# decides: `--cpu N` (one of the processors this process may use), else a set the caller already
# narrowed (taskset -c 3-4 bash tools/bench.sh) as it stands; a caller who left every processor
# open gets the one that was idlest over a short look, so that runs started side by side on a
# shared machine do not all land on the same processor.
#   choose_processors "$@"
# takes --cpu N or --cpu=N out of the arguments and leaves the rest in bench_args; sets
# bench_cpus (a list for taskset -c) and bench_cpus_said (which, and why, for the table's head).
# A bad --cpu ends the script with status 2 and one line.

# The numbers of a list such as 0-3,8,10-11, one a line.
expand_cpu_list() {
    local part
    local -a parts
    IFS=, read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        if [[ $part == *-* ]]; then
            seq "${part%-*}" "${part#*-}"
        else
            echo "$part"
        fi
    done
}

# The allowed processor that was idlest over a quarter of a second (/proc/stat's idle and iowait).
idlest_of() {
    local allowed before after
    allowed=" $(tr '\n' ' ' <<<"$1") "
    before=$(grep '^cpu[0-9]' /proc/stat)
    sleep 0.25
    after=$(grep '^cpu[0-9]' /proc/stat)
    paste -d' ' <(echo "$before") <(echo "$after") | awk -v allowed="$allowed" '{
        n = substr($1, 4)
        if (index(allowed, " " n " ") == 0) next
        half = NF / 2
        idle = ($(half + 5) + $(half + 6)) - ($5 + $6)
        if (best == "" || idle > most) { best = n; most = idle }
    } END { print best }'
}

choose_processors() {
    local asked='' allowed online
    bench_args=()
    while (($#)); do
        case $1 in
            --cpu)
                [[ $# -ge 2 ]] || { echo "$0: --cpu needs a processor number" >&2; exit 2; }
                asked=$2
                shift 2
                ;;
            --cpu=*)
                asked=${1#--cpu=}
                shift
                ;;
            *)
                bench_args+=("$1")
                shift
                ;;
        esac
    done
    allowed=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)
    online=$(cat /sys/devices/system/cpu/online 2>/dev/null || echo "$allowed")
    if [[ -n $asked ]]; then
        if ! [[ $asked =~ ^[0-9]+$ ]] || ! expand_cpu_list "$allowed" | grep -qx "$((10#$asked))"; then
            echo "$0: --cpu ${asked:0:40}: not one of the processors this run may use ($allowed)" >&2
            exit 2
        fi
        bench_cpus=$((10#$asked))
        bench_cpus_said="processor $bench_cpus (--cpu)"
    elif [[ $(expand_cpu_list "$allowed") != "$(expand_cpu_list "$online")" ]]; then
        bench_cpus=$allowed
        bench_cpus_said="processors $allowed (the caller's)"
    else
        bench_cpus=$(idlest_of "$(expand_cpu_list "$allowed")")
        bench_cpus_said="processor $bench_cpus (the idlest of $allowed)"
    fi
}
