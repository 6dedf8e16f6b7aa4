#!/usr/bin/env bash
# The packaging's files, which the build does not write, carry the project's web address as the
# build defines it (CMakeLists.txt's project(HOMEPAGE_URL)): debian/control's Homepage,
# debian/copyright's Source, and every address or mail domain of the project's own in them and
# in the metadata the build filled in is on the same host.
#   address_test.sh URL SOURCE_DIR METAINFO
set -euo pipefail
url=$1 top=$2 metainfo=$3
host=${url#*://}
host=${host%%/*}
status=0

field() {  # field FILE NAME: the value of the first NAME: line
    sed -n "s/^$2: *//p" "$1" | head -1
}

check() {  # check WHAT GOT
    if [ "$2" != "$url" ]; then
        echo "FAIL: $1 is '$2', not the build's address $url"
        status=1
    fi
}
check "debian/control's Homepage" "$(field "$top/debian/control" Homepage)"
check "debian/copyright's Source" "$(field "$top/debian/copyright" Source)"
check "the metadata's homepage" "$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")"

# Any other spelling of the project's host (an old domain left in a mail address, a screenshot's
# address, the changelog's signature).
while IFS= read -r found; do
    name=${found#*:}
    name=${name#*://}
    name=${name#*@}
    if [ "$name" != "$host" ]; then
        echo "FAIL: ${found%%:*} names the host $name, not $host"
        status=1
    fi
done < <(grep -roE '(://|@)[A-Za-z0-9.-]*velloran[A-Za-z0-9.-]*' "$top/debian" "$metainfo" |
         sed "s|^$top/||")
[ "$status" = 0 ] && echo "ok: debian/ and the metadata name $url"
exit "$status"
