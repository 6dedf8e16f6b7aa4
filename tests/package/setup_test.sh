#!/usr/bin/env bash
# tools/setup.sh's package step, with apt, dpkg and the build replaced by stand-ins that note
# their calls: where a package is missing it is installed; where an earlier install was cut
# short (dpkg --audit names what is half set up), dpkg finishes it first, or apt would refuse.
#   setup_test.sh SOURCE_DIR
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
mkdir "$work/bin"

# The stand-ins. dpkg-query says every package is installed but one (cmake: half configured);
# dpkg --audit prints what $work/audit holds. The build's first command ends the run.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
for p; do :; done
if [ "$p" = cmake ]; then echo "install ok half-configured"; else echo "install ok installed"; fi
STUB
cat >"$work/bin/dpkg" <<'STUB'
#!/bin/sh
if [ "$1" = --audit ]; then cat "$WORK/audit"; exit 0; fi
echo "dpkg $*" >>"$WORK/calls"
STUB
# apt-get notes its command and packages, not its options.
cat >"$work/bin/apt-get" <<'STUB'
#!/bin/bash
words=()
for a; do [[ $a == -* ]] || words+=("$a"); done
echo "apt-get ${words[*]}" >>"$WORK/calls"
STUB
cat >"$work/bin/id" <<'STUB'
#!/bin/sh
if [ "$1" = -u ]; then echo 0; else echo root; fi
STUB
printf '#!/bin/sh\nexit 3\n' >"$work/bin/emcmake"
chmod +x "$work/bin"/*

fail() {
    echo "FAIL: $*"
    status=1
}

# One case: what dpkg --audit says, and the calls expected, in order.
check() {  # check NAME AUDIT PATTERN...
    local name=$1 audit=$2 rc=0
    shift 2
    printf '%s' "$audit" >"$work/audit"
    : >"$work/calls"
    WORK=$work PATH="$work/bin:$PATH" bash "$top/tools/setup.sh" web >"$work/out" 2>&1 || rc=$?
    if ((rc != 3)); then
        cat "$work/out"
        fail "$name: setup ended with $rc before the build"
        return
    fi
    local expected
    expected=$(printf '%s\n' "$@")
    if ! diff <(echo "$expected") "$work/calls" >"$work/diff"; then
        cat "$work/out" "$work/diff"
        fail "$name: not the calls expected"
    fi
}

check "a missing package" "" \
    "apt-get update" "apt-get install cmake"
check "an install cut short" $'The following packages are only half configured\n cmake\n' \
    "dpkg --configure -a" "apt-get update" "apt-get install cmake"

if ((status == 0)); then echo "passed"; fi
exit "$status"
