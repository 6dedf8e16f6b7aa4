# The Release build that the benchmark scripts measure, in build-rel/ (the benchmarks on, even
# where that folder was configured without them), with just what a script runs brought up to
# date. Sourced; sets `build` to its folder. Needs `top`.
#   release_build TARGET...
build=$top/build-rel
release_build() {
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLORAN_BENCH=ON >/dev/null
    cmake --build "$build" --parallel --target "$@" >/dev/null
}
