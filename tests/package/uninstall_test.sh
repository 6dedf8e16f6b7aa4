#!/usr/bin/env bash
# The uninstall target after a cmake --install from BUILD_DIR removes what the install wrote and
# the folders it made, and leaves what was there before as it was: an empty folder the install
# wrote into, one it did not touch, a file of someone else's in a folder it wrote into. Into a
# prefix, and into a DESTDIR that the install made (installed twice over, as a package build
# may). Once done, a second uninstall says there is nothing to remove.
#   uninstall_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

listing() { (cd "$work/tree" && find . | LC_ALL=C sort); }

# One case: the tree as it is, the install (as often as asked, with the given environment), then
# the uninstall target; the tree must be as it was.
check() {  # check NAME TIMES PREFIX [NAME=VALUE...]
    local name=$1 times=$2 prefix=$3
    shift 3
    listing >"$work/before"
    for ((i = 0; i < times; i++)); do
        env "$@" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
            { cat "$work/install.log"; fail "$name: the install failed"; return; }
    done
    listing >"$work/installed"
    # Something was installed, so that the uninstall has something to remove.
    [[ $(grep -c '/bin/velloran$' "$work/installed") -eq 1 ]] ||
        fail "$name: the install put no bin/velloran into the tree"
    "$cmake" --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 ||
        { cat "$work/uninstall.log"; fail "$name: the uninstall failed"; return; }
    listing >"$work/after"
    diff -u "$work/before" "$work/after" >"$work/diff" ||
        { cat "$work/diff"; fail "$name: the tree after the uninstall is not as it was before"; }
}

mkdir -p "$work/tree/prefix/share/man" "$work/tree/prefix/share/applications" "$work/tree/prefix/lib"
echo "[Desktop Entry]" >"$work/tree/prefix/share/applications/other.desktop"
check prefix 1 "$work/tree/prefix"
check destdir 2 /usr DESTDIR="$work/tree/stage/root"

if "$cmake" --build "$build" --target uninstall >"$work/again.log" 2>&1; then
    fail "a second uninstall succeeded with nothing installed"
elif ! grep -q "Nothing to uninstall" "$work/again.log"; then
    cat "$work/again.log"
    fail "a second uninstall does not say that there is nothing to remove"
fi
[[ -z $(find "$build" -maxdepth 1 -name 'install-trial-*') ]] ||
    fail "the installs left their trial folders in $build"
exit $status
