#!/usr/bin/env bash
# The desktop's files checked by the freedesktop validators:
#   validate.sh entry FILE.desktop      desktop-file-validate; a warning or hint fails it too
#   validate.sh metainfo FILE.xml       appstreamcli validate --pedantic --strict, offline
# Skips (77) where the validator is not installed (desktop-file-utils, appstream).
set -uo pipefail
kind=$1 file=$2

need() {
    command -v "$1" >/dev/null 2>&1 || { echo "skip: $1 is not installed"; exit 77; }
}

case "$kind" in
    entry)
        need desktop-file-validate
        # It exits 0 on warnings and hints, so its silence is the pass.
        out=$(desktop-file-validate "$file" 2>&1)
        status=$?
        if [ "$status" != 0 ] || [ -n "$out" ]; then
            echo "FAIL: desktop-file-validate $file (status $status):"
            echo "$out"
            exit 1
        fi
        ;;
    metainfo)
        need appstreamcli
        appstreamcli validate --pedantic --strict --no-net --explain "$file" || {
            echo "FAIL: appstreamcli validate --pedantic $file"
            exit 1
        }
        ;;
    *)
        echo "usage: validate.sh entry|metainfo FILE" >&2
        exit 2
        ;;
esac
