#!/usr/bin/env bash
# Builds the Debian packages from a clean copy of the source tree and puts them in OUT_DIR:
#   bash tools/build_deb.sh OUT_DIR [WORK_DIR]
# The copy holds the files git knows (committed, staged or new but not ignored), so build
# folders and the packaging's own leftovers never reach the source tree or the package. The
# copy and its build are made in a temporary folder, or kept in WORK_DIR (new or empty) if given.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${VELLORAN_JOBS:-$(nproc)}

if [ -n "${2:-}" ]; then
    work=$(mkdir -p "$2" && cd "$2" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
src=$work/velloran
mkdir "$src"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null --files-from=- -cf -) | tar -xf - -C "$src"
else
    tar -C "$top" --exclude='./build*' --exclude=./out --exclude=./debian/.debhelper -cf - . |
        tar -xf - -C "$src"
fi

(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
    dpkg-buildpackage -us -uc -b)
for f in "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo; do
    mv "$f" "$out/"
done
ls "$out"/*.deb
