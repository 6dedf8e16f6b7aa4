#!/usr/bin/env bash
# One screen made by both builds, compared pixel for pixel: the native velloran-frames and the
# WebAssembly one under node, with the same screen, passes and seed.
#   pictures.sh NATIVE_FRAMES WASM_FRAMES_JS ARTEFACTS SCREEN PASSES SEED
# SCREEN "greeting" takes the greeting box over its screen instead (PASSES unused).
# Skips (77) without node, ImageMagick or the web build. On a difference both pictures and a
# map of the differing pixels stay in ARTEFACTS.
set -u
native=$1 wasm=$2 artefacts=$3 screen=$4 passes=$5 seed=$6

skip() { echo "skipped: $*"; exit 77; }
command -v node >/dev/null || skip "no node"
command -v compare >/dev/null || skip "no ImageMagick"
[[ -f $wasm ]] || skip "no web build at $wasm (bash tools/setup.sh web builds it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--screen "$screen" --passes "$passes" --seed "$seed")
what="screen $screen after $passes passes, seed $seed"
if [[ $screen == greeting ]]; then
    args=(--greeting --seed "$seed")
    what="the greeting, seed $seed"
fi
"$native" "${args[@]}" --out "$work/native.png" || { echo "native velloran-frames failed"; exit 1; }
node --no-experimental-fetch "$wasm" "${args[@]}" --out "$work/wasm.png" ||
    { echo "the WebAssembly velloran-frames failed"; exit 1; }

differing=$(compare -metric AE "$work/native.png" "$work/wasm.png" "$work/diff.png" 2>&1)
status=$?
if [[ $status == 0 && $differing == 0 ]]; then
    echo "$what: the same picture"
    exit 0
fi
name="web-pictures-$screen-$passes-$seed"
mkdir -p "$artefacts"
cp "$work/native.png" "$artefacts/$name-native.png"
cp "$work/wasm.png" "$artefacts/$name-wasm.png"
cp "$work/diff.png" "$artefacts/$name-diff.png" 2>/dev/null
first=$(convert "$work/native.png" "$work/wasm.png" -compose difference -composite txt:- 2>/dev/null |
        awk 'NR > 1 && $3 != "#000000" { sub(":", "", $1); print $1; exit }')
echo "$what: $differing pixels differ, the first at" \
     "(${first:-?}); pictures in $artefacts/$name-*.png"
exit 1
