#!/usr/bin/env bash
# How soon the Release show greets and ends on a private bare Xvfb (800x600, no window manager):
# builds it and the measuring client, and prints the figures (startup_latency.cpp says what is
# measured). Extra arguments go to the show.
#   bash bench/startup_latency.sh [ROUNDS] [ARGS...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=release_build.sh
source "$top/bench/release_build.sh"
release_build velloran velloran_startup_latency
# shellcheck source=private_xvfb.sh
source "$top/bench/private_xvfb.sh"
start_private_xvfb 800x600
rounds=${1:-20}
shift || true
DBUS_SESSION_BUS_ADDRESS=disabled: "$top/build-rel/bench/velloran_startup_latency" "$rounds" \
    "$top/build-rel/src/velloran" "$@"
