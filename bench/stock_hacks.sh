# Sourced by the benchmark scripts that set the show beside stock screen-saver hacks of like work
# (Debian's xscreensaver-data): each hack drawing into the root window of this script's private
# X server, at that server's size, measured as process_use.sh measures a program. Needs
# private_xvfb.sh, processors.sh and process_use.sh sourced first, and the server started.
#   stock_hacks_missing       why the hacks cannot run here; nothing when they can
#   measure_stock_hacks SPAN  one line a hack: "NAME PROGRAM% SERVER% PEAK_KB", each after a
#                             second to settle, over SPAN seconds
stock_hack_dir=/usr/libexec/xscreensaver
stock_hacks=(galaxy popsquares shadebobs)

stock_hacks_missing() {
    local hack
    for hack in "${stock_hacks[@]}"; do
        if [[ ! -x $stock_hack_dir/$hack ]]; then
            echo "$stock_hack_dir/$hack is not installed (apt-get install xscreensaver-data)"
            return
        fi
    done
}

measure_stock_hacks() {
    local hack
    for hack in "${stock_hacks[@]}"; do
        printf '%s ' "$hack"
        measure_process 1 "$1" "$stock_hack_dir/$hack" -root || return 1
    done
}
