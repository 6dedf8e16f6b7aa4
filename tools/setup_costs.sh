#!/usr/bin/env bash
# What each command of tools/setup.sh installs on a bare Debian 12, as apt itself counts it: the
# packages, the download and the disk space. "Bare" is the base that every Debian 12 machine has
# (the required packages and apt, with what they depend on), so the figures are the most a
# machine can need; one with a desktop has much of it already. Nothing is installed or
# downloaded: apt works on a private copy of its state.
#   bash tools/setup_costs.sh [run|test|deb|web]...   (all four by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
modes=("$@")
[ ${#modes[@]} -gt 0 ] || modes=(run test deb web)

# The package lists, as setup.sh defines them.
eval "$(sed -n '/^build_packages=(/,/^web_test_packages=(.*)$/p' "$top/tools/setup.sh")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/archives/partial"
apt_private=(-o Debug::NoLocking=1 -o Dir::Cache::archives="$work/archives" -o APT::Get::Assume-Yes=1)

# The base: required and essential packages and apt, closed over their dependencies by apt on
# an empty state; then a state file that says they are installed.
apt-cache dumpavail >"$work/available"
awk -v RS= '/\nArchitecture: (amd64|all)\n/ && (/\nPriority: required\n/ || /\nEssential: yes\n/) {
                match($0, /^Package: [^\n]*/); print substr($0, 10, RLENGTH - 9) }' "$work/available" |
    sort -u >"$work/required"
mapfile -t required <"$work/required"
apt-get "${apt_private[@]}" -o Dir::State::status=/dev/null -s install "${required[@]}" apt |
    awk '$1 == "Inst" {print $2}' | sort -u >"$work/base"
awk -v RS= -v ORS='\n\n' 'NR == FNR {base[$1]; next}
     { match($0, /^Package: [^\n]*/); name = substr($0, 10, RLENGTH - 9) }
     (name in base) && !(name in done) && /\nArchitecture: (amd64|all)\n/ {
         done[name]; sub(/\n/, "\nStatus: install ok installed\n"); print }' \
    RS='\n' "$work/base" RS= "$work/available" >"$work/status"

echo "On a bare Debian 12 ($(wc -l <"$work/base") packages):"
for mode in "${modes[@]}"; do
    case $mode in
        run) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
        test) packages=("${build_packages[@]}" "${test_packages[@]}" "${deb_packages[@]}"
                        "${web_test_packages[@]}") ;;
        deb) packages=("${build_packages[@]}" "${deb_packages[@]}") ;;
        web) packages=("${web_packages[@]}") ;;
        *) echo "usage: bash tools/setup_costs.sh [run|test|deb|web]..." >&2; exit 2 ;;
    esac
    # setup.sh installs without recommended packages, and so does this count.
    apt-get "${apt_private[@]}" -o Dir::State::status="$work/status" --print-uris \
        install --no-install-recommends "${packages[@]}" >"$work/$mode"
    count=$(grep -c "^'" "$work/$mode" || true)
    download=$(sed -n 's/^Need to get \(.*\) of archives\.$/\1/p' "$work/$mode")
    disk=$(sed -n 's/^After this operation, \(.*\) of additional disk space will be used\.$/\1/p' "$work/$mode")
    printf '  setup.sh %-5s %4d packages, %s to download, %s on disk\n' "$mode" "$count" "$download" "$disk"
done
