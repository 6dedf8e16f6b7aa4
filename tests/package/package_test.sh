#!/usr/bin/env bash
# The Debian packages as a user gets them: built from a clean copy of the source by
# tools/build_deb.sh, checked by lintian (an error or a warning fails), their contents listed, installed
# and run. As root on a machine where Velloran is not installed yet, they are installed with
# apt (as `apt install ./velloran_*.deb` would) and purged again afterwards; otherwise they are
# unpacked into a temporary root. Skips (77) where the packaging tools are missing.
#   package_test.sh SOURCE_DIR
set -euo pipefail
top=$1

for tool in dpkg-buildpackage dh lintian dpkg-deb dpkg-parsechangelog desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
installed=
cleanup() {
    if [ -n "$installed" ]; then
        apt-get purge -y -qq -o DPkg::Lock::Timeout=300 velloran velloran-tools >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

if ! (cd "$top" && dpkg-checkbuilddeps); then
    fail "the build dependencies in debian/control are not installed (tools/setup.sh lists them)"
fi

version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
echo "== building $version"
if ! VELLORAN_JOBS=${VELLORAN_JOBS:-6} bash "$top/tools/build_deb.sh" "$work/out" "$work/build" >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log"
    fail "dpkg-buildpackage did not build the packages (the log's end is above)"
fi
show=$work/out/velloran_${version}_${arch}.deb
tools=$work/out/velloran-tools_${version}_${arch}.deb
[ -f "$show" ] && [ -f "$tools" ] ||
    fail "no $(basename "$show") and $(basename "$tools") among: $(ls "$work/out")"

echo "== build dependencies"
# A clean build machine has build-essential and what debian/control asks for, with their
# dependencies: every package whose headers, libraries or other files this build read must be
# among them, or the package builds here and nowhere else.
obj=$(ls -d "$work/build/velloran"/obj-*)
used=$({ (cd "$obj" && ninja -t deps) | awk '$1 ~ /^\/usr\// {print $1}'
         (cd "$obj" && ninja -t commands) | grep -o '/usr/[^ ;"]*'; } | sort -u)
owners=$({ xargs dpkg -S <<<"$used" 2>/dev/null || true; } | grep ': /' | sed 's/: \/.*//' |
         tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
mapfile -t declared < <(awk '/^Build-Depends:/ {on = 1; sub(/^Build-Depends:/, "")}
                             /^[A-Za-z-]+:/ && !/^Build-Depends:/ {on = 0}
                             on' "$top/debian/control" |
                        tr ',' '\n' | sed 's/([^)]*)//; s/\[.*\]//; s/ //g' | grep -v '^$')
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
              --no-replaces --no-enhances build-essential debhelper "${declared[@]}" 2>/dev/null |
          sed -n 's/^<\{0,1\}\([^ <>]*\)>\{0,1\}$/\1/p' | sort -u)
undeclared=$(comm -23 <(echo "$owners") <(echo "$closure"))
[ -z "$undeclared" ] ||
    fail "the build used packages that debian/control's Build-Depends do not bring:" $undeclared

echo "== lintian"
lintian --fail-on error,warning "$work/out/velloran_${version}_${arch}.changes" ||
    fail "lintian reports errors or warnings"

echo "== contents"
expect_files() {
    local deb=$1 listing
    shift
    listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
    local path missing=0
    for path in "$@"; do
        if ! grep -qxF "./$path" <<<"$listing"; then
            echo "missing from $(basename "$deb"): $path"
            missing=1
        fi
    done
    [ "$missing" = 0 ] || fail "files are missing from the packages"
}
icons=()
for size in 16 32 48 64 128 256; do
    icons+=("usr/share/icons/hicolor/${size}x${size}/apps/velloran.png")
done
expect_files "$show" usr/bin/velloran usr/share/applications/velloran.desktop \
    "${icons[@]}" usr/share/icons/hicolor/scalable/apps/velloran.svg \
    usr/share/metainfo/org.velloran.velloran.metainfo.xml usr/share/man/man6/velloran.6.gz \
    usr/libexec/xscreensaver/velloran usr/share/xscreensaver/config/velloran.xml \
    usr/share/applications/screensavers/velloran.desktop usr/share/doc/velloran/copyright
expect_files "$tools" usr/bin/velloran-frames usr/share/man/man1/velloran-frames.1.gz \
    usr/share/doc/velloran-tools/copyright

# The software centre shows the newest release of the metadata as the version it installs.
release=$(grep -o '<release version="[^"]*"' "$top/desktop/org.velloran.velloran.metainfo.xml.in" | head -1 | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the metadata's newest release is '$release', the package's version $version"
released=$(grep -o '<release version="[^"]*" date="[^"]*"' "$top/desktop/org.velloran.velloran.metainfo.xml.in" | head -1 | cut -d'"' -f4)
dated=$(date -u -d "$(dpkg-parsechangelog -l "$top/debian/changelog" -S Date)" +%F)
[ "$released" = "$dated" ] || fail "the metadata's newest release is of $released, the changelog's of $dated"

# The run-time dependencies come from the binaries' libraries, not from a hand-written list.
depends=$(dpkg-deb -f "$show" Depends)
grep -q 'libsdl2-2\.0-0' <<<"$depends" || fail "velloran's Depends lacks SDL2: $depends"
for lib in 'libwayland-client0' 'libxkbcommon0' 'libdecor-0-0'; do
    grep -q "$lib" <<<"$depends" || fail "velloran's Depends lacks $lib (its Wayland display): $depends"
done
# libdecor draws a window's frame on GNOME only through a plugin.
recommends=$(dpkg-deb -f "$show" Recommends)
grep -q 'libdecor-0-plugin-1-cairo' <<<"$recommends" ||
    fail "velloran does not recommend libdecor's cairo plugin: $recommends"

# The unpacked tree: the metadata is validated beside the desktop entry it launches.
tree=$work/tree
mkdir "$tree"
dpkg-deb -x "$show" "$tree"
dpkg-deb -x "$tools" "$tree"
appstreamcli validate-tree --pedantic --strict --no-net "$tree" ||
    fail "appstreamcli validate-tree of the unpacked velloran package"
# The screen saver's hack is the show itself, by a relative link (it holds in any root).
hack=usr/libexec/xscreensaver/velloran
[ -L "$tree/$hack" ] && [ "$(readlink -f "$tree/$hack")" = "$(readlink -f "$tree/usr/bin/velloran")" ] ||
    fail "$hack is not a symbolic link to usr/bin/velloran: $(ls -l "$tree/$hack")"

echo "== installing"
root=$tree
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1 &&
   ! dpkg-query -W -f='${Status}' velloran velloran-tools 2>/dev/null | grep -q 'ok installed'; then
    # One install at a time on a shared machine: another run's purge must not pull the files
    # away from under this one.
    exec 9>/tmp/velloran-package-test.lock
    flock -w 900 9 || fail "another package test holds /tmp/velloran-package-test.lock"
    installed=yes
    apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$show" "$tools" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "apt-get install of the two packages failed"; }
    root=
    echo "installed with apt-get"
else
    echo "not installed into this machine (not root, or Velloran is installed already): running from $tree"
fi

echo "== the installed files"
reported=$("$root/usr/bin/velloran" --version) || fail "velloran --version failed"
grep -qxF "velloran $version" <<<"$reported" || fail "velloran --version says '$reported', not version $version"
# The menu's command line, with --version after it: the installed show accepts every option the
# menu gives it.
read -r -a menu <<<"$(sed -n 's/^Exec=//p' "$root/usr/share/applications/velloran.desktop" | head -1)"
[ "${#menu[@]}" -gt 0 ] && [ -x "$root/usr/bin/$(basename "${menu[0]}")" ] ||
    fail "the menu's command '${menu[*]}' is not a program of the package"
"$root/usr/bin/$(basename "${menu[0]}")" "${menu[@]:1}" --version >/dev/null ||
    fail "the installed show refuses the menu's command line '${menu[*]}'"
"$root/$hack" --version >/dev/null || fail "the installed screen saver's hack does not run"
"$root/usr/bin/velloran-frames" --screen 0 --passes 200 --out "$work/shot.png" ||
    fail "velloran-frames could not draw screen 0"
[ "$(head -c 8 "$work/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "velloran-frames wrote no PNG"
entry=$(desktop-file-validate "$root/usr/share/applications/velloran.desktop" 2>&1) &&
    [ -z "$entry" ] || fail "desktop-file-validate: $entry"
# The screen savers' theme entry runs the package's hack. Its one category, Screensaver, is no
# main category of the menus (as for every hack's entry), the validator's one hint.
theme=$root/usr/share/applications/screensavers/velloran.desktop
entry=$(desktop-file-validate "$theme" 2>&1 | grep -v 'hint: value "Screensaver;" for key "Categories"' || true)
[ -z "$entry" ] || fail "desktop-file-validate of the theme entry: $entry"
[ "$(sed -n 's/^Exec=//p' "$theme")" = "/$hack --root" ] ||
    fail "the theme entry does not run /$hack --root: $(grep '^Exec=' "$theme")"
appstreamcli validate --pedantic --strict --no-net "$root/usr/share/metainfo/org.velloran.velloran.metainfo.xml" ||
    fail "appstreamcli validate of the installed metadata"
echo "ok: velloran $version built, lintian-clean, installed${installed:+ with apt} and run"
