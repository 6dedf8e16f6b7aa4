#!/usr/bin/env bash
# Set-up for a Debian 12 machine, as root or through sudo (which it calls to install packages):
#   bash tools/setup.sh run    installs what is missing, builds (in build-run/) and starts the show
#                              as velloran --fit --paced
#   bash tools/setup.sh test   installs what is missing, builds (in build/) and runs the whole test
#                              suite
#   bash tools/setup.sh deb    installs what is missing and builds the Debian packages into out/
#   bash tools/setup.sh frames ARGS...
#                              runs velloran-frames ARGS... (no display needed) from the build
#                              that run or test made, brought up to date; on a fresh clone it
#                              installs what is missing and builds it in build-run/ first
#   bash tools/setup.sh web    installs what is missing, builds the page and serves it on
#                              http://127.0.0.1:8000/, compressed where the browser takes it
set -euo pipefail

mode=${1:-}
top=$(cd "$(dirname "$0")/.." && pwd)

build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libxcb1-dev libxcb-randr0-dev
                libxcb-xinerama0-dev libpng-dev googletest libgtest-dev libbenchmark-dev libcairo2-dev
                libxtst-dev libstb-dev fonts-dejavu-core libgif-dev libimagequant-dev
                libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libdecor-0-dev)
run_packages=()
test_packages=(xvfb xauth xdotool x11-apps x11-utils imagemagick valgrind python3-cairo python3-numpy
               desktop-file-utils appstream librsvg2-bin xscreensaver libxml2-utils man-db
               dbus-daemon dbus-bin dbus-x11 python3-dbus python3-gi x11-xserver-utils
               clang libclang-rt-14-dev llvm-14
               xfwm4 xfce4-panel icewm mutter weston mate-screensaver xss-lock xautolock sway swaybg
               grim wtype swayidle libdecor-0-plugin-1-cairo)
deb_packages=(build-essential debhelper dpkg-dev lintian)
web_packages=(emscripten libstb-dev fonts-dejavu-core fonttools brotli cmake ninja-build python3)
web_test_packages=(emscripten fonttools brotli chromium)

as_root() {
    if [ "$(id -u)" = 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "setup: installing packages needs root, and there is no sudo here: run this as root, or" \
             "first, as root, apt install sudo and usermod -aG sudo $(id -un) (then log in again)" >&2
        exit 1
    fi
}

# How the person running this installs a package with apt: as root apt itself, else sudo apt.
apt_install() {
    if [ "$(id -u)" = 0 ]; then echo "apt install"; else echo "sudo apt install"; fi
}

install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        # An install cut short before (a closed terminal, a lost connection) leaves packages half
        # set up, and apt refuses everything until dpkg has finished them.
        if [ -n "$(dpkg --audit 2>/dev/null)" ]; then
            echo "setup: finishing the package installation that was interrupted (dpkg --configure -a)"
            as_root env DEBIAN_FRONTEND=noninteractive dpkg --configure -a
        fi
        echo "setup: installing ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

configure_and_build() {
    local dir=$1 type=$2
    shift 2
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
    cmake --build "$dir" --parallel
}

# The page: emscripten's build into build-web/web/ (index.html, velloran.js, velloran.wasm).
build_web() {
    emcmake cmake -S "$top" -B "$top/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$top/build-web" --parallel
}

# The show needs a desktop to show on: say so before a minute of building, not after.
need_display() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "setup: there is no graphical display here (neither DISPLAY nor WAYLAND_DISPLAY is set)."
        echo "setup: start the show from a terminal on your desktop; without one, see what it shows with"
        echo "       bash tools/setup.sh frames --sheet screens.png"
        exit 1
    fi
}

# The build of run: a folder of its own, since the tests' build (build/) has another build
# type, and sharing one would rebuild everything at each switch.
configure_run_build() {
    install_missing "${build_packages[@]}" "${run_packages[@]}"
    cmake -S "$top" -B "$top/build-run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORAN_TESTS=OFF \
          -DVELLORAN_BENCH=OFF
}

case "$mode" in
    run)
        need_display
        configure_run_build
        cmake --build "$top/build-run" --parallel
        # Fitted to the desktop, whatever its size, at a pace a person can follow.
        exec "$top/build-run/src/velloran" --fit --paced
        ;;
    test)
        install_missing "${build_packages[@]}" "${test_packages[@]}" "${deb_packages[@]}" \
                        "${web_test_packages[@]}"
        # Before the native build's tests, which compare the page's pictures with its own.
        if command -v emcmake >/dev/null; then build_web; fi
        configure_and_build "$top/build" RelWithDebInfo
        ctest --test-dir "$top/build" --output-on-failure --parallel "$(nproc)"
        ;;
    deb)
        install_missing "${build_packages[@]}" "${deb_packages[@]}"
        bash "$top/tools/build_deb.sh" "$top/out"
        echo "setup: install with: $(apt_install) $top/out/velloran_*.deb" \
             "(and $top/out/velloran-tools_*.deb for velloran-frames)"
        ;;
    frames)
        shift
        # Whichever build is there, run's first (a Release build draws faster); all that is
        # said while building goes to stderr, as the picture may go to stdout (--out -).
        dir=
        for d in "$top/build-run" "$top/build"; do
            if [ -f "$d/CMakeCache.txt" ]; then dir=$d; break; fi
        done
        if [ -z "$dir" ]; then
            dir=$top/build-run
            configure_run_build >&2
        fi
        cmake --build "$dir" --parallel --target velloran-frames >&2
        exec "$dir/tools/frames/velloran-frames" "$@"
        ;;
    web)
        install_missing "${web_packages[@]}"
        build_web
        echo "setup: Velloran is at http://127.0.0.1:8000/ (this machine only; Ctrl+C stops it)"
        # Each file compressed where the browser takes it (the .br and .gz the build wrote).
        exec python3 "$top/tools/serve_page.py" --port 8000 --bind 127.0.0.1 "$top/build-web/web"
        ;;
    *)
        echo "usage: bash tools/setup.sh run|test|deb|web, or bash tools/setup.sh frames ARGS..." >&2
        exit 2
        ;;
esac
