#!/usr/bin/env bash
# Builds the libFuzzer targets with Debian's clang (in build-fuzz/) and runs each for a while,
# starting from the seeds in fuzz/corpus/ and from what earlier runs found:
#   bash tools/fuzz.sh [SECONDS [TARGET...]]
# SECONDS for each target (600 by default); TARGET among bmp, icon, velloran_cmdline,
# frames_cmdline (all by default). What a run finds new is kept in build-fuzz/corpus/TARGET, a
# crash in build-fuzz/crashes/ (a file to replay: build-fuzz/fuzz/fuzz_TARGET FILE); the last
# line of each run gives its executions and coverage. Exit status 1 when a target crashed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(bmp icon velloran_cmdline frames_cmdline)
build=$top/build-fuzz

CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLORAN_FUZZ=ON -DVELLORAN_TESTS=OFF -DVELLORAN_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets --parallel
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} ]] && command -v llvm-symbolizer-14 >/dev/null; then
    export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer-14)
fi
# A report is a crash here: libFuzzer keeps the input and stops.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
    corpus=$build/corpus/$t
    mkdir -p "$corpus"
    log=$build/fuzz-$t.log
    # One process, the run's time in all; inputs up to 4 KB (the seeds are smaller).
    if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
        "$corpus" "$top/fuzz/corpus/$t" >"$log" 2>&1; then
        result=ok
    else
        result="CRASHED (see $log and $build/crashes/)"
        failed=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -E '^#[0-9]+' "$log" | tail -n1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*')
    echo "fuzz: $t: ${runs:-?} executions in $seconds s, $cov: $result"
done
exit "$failed"
