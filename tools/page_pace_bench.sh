#!/usr/bin/env bash
# The paced page in headless Chromium at 800x600, as tools/pace_bench.sh measures the native
# show: per screen, the processor use of the page's renderer process and of the browser's GPU
# process, and the pictures a second that the canvas took. Builds the page in build-web/ first.
#   bash tools/page_pace_bench.sh [SCREEN...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
chromium=$(command -v chromium || command -v chromium-browser || true)
[[ -n $chromium ]] || { echo "page_pace_bench: Chromium is not installed (apt-get install chromium)" >&2; exit 1; }
emcmake cmake -S "$top" -B "$top/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1
cmake --build "$top/build-web" --parallel >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
node "$top/tools/page_pace_bench.mjs" "$chromium" "$top/build-web/web" "$@"
