#!/usr/bin/env bash
# A manual page as man shows it: no warning from man --warnings, and its OPTIONS hold what the
# program's --help lists, each option in both and no other; the SYNOPSIS names none that --help
# does not; its KEYS name the keys of the help's Keys block, both ways. Skips (77) without man
# (man-db).
#   man_test.sh PROGRAM PAGE
set -euo pipefail
program=$1 page=$2
command -v man >/dev/null 2>&1 || { echo "skip: man is not installed (man-db)"; exit 77; }
status=0

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || {
    echo "FAIL: man -l $page failed: $warnings"
    exit 1
}
if [ -n "$warnings" ]; then
    echo "FAIL: man --warnings -l $page:"
    echo "$warnings"
    status=1
fi

# The option lines of --help: "  -h, --help ..." and "      --name=VALUE ...", not their
# continuation lines, which are indented further.
help_options=$("$program" --help | sed -nE 's/^ {2,6}(-[[:alpha:]], )?(--[[:alnum:]-]+).*/\1\2/p' |
               tr -d ' ' | tr ',' '\n' | sort -u)
[ -n "$help_options" ] || { echo "FAIL: $program --help lists no option"; exit 1; }

# The options a section of the page names: in OPTIONS the tag line after each .TP, in SYNOPSIS
# every line; roff's escaped hyphens and font changes taken out.
page_options() {  # page_options SECTION [tags]
    awk -v want="$1" -v tags="${2:-}" '
        /^\.SH / { on = ($2 == want); next }
        !on { next }
        tags && /^\.TP/ { tag = 1; next }
        tags && !tag { next }
        { tag = 0; print }' "$page" |
        sed -E 's/\\-/-/g; s/\\f[BIRP]//g' | grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' |
        sed -E 's/^[^-]+//' | sort -u
}
options=$(page_options OPTIONS tags)
synopsis=$(page_options SYNOPSIS)

missing=$(comm -23 <(echo "$help_options") <(echo "$options"))
extra=$(comm -13 <(echo "$help_options") <(echo "$options"))
unknown=$(comm -13 <(echo "$help_options") <(echo "$synopsis"))
if [ -n "$missing" ]; then
    echo "FAIL: the OPTIONS of $(basename "$page") lack what $(basename "$program") --help lists: $(tr "\n" " " <<<"$missing")"
    status=1
fi
if [ -n "$extra" ]; then
    echo "FAIL: the OPTIONS of $(basename "$page") name what $(basename "$program") --help does not: $(tr "\n" " " <<<"$extra")"
    status=1
fi
if [ -n "$unknown" ]; then
    echo "FAIL: the SYNOPSIS of $(basename "$page") names what $(basename "$program") --help does not: $(tr "\n" " " <<<"$unknown")"
    status=1
fi
# The keys: the names before the help's column of what they do, the tags of the page's KEYS.
help_keys=$("$program" --help | awk '/^Keys:/ {on = 1; next} on && /^  [^ ]/ {sub(/^  /, ""); sub(/  .*/, ""); print}' | sort -u)
page_keys=$(awk '/^\.SH / {on = ($2 == "KEYS"); next} on && /^\.TP/ {getline; print}' "$page" |
            sed -E 's/^\.B[IR]* //; s/\\f[BIRP]//g; s/"//g' | sort -u)
if [ "$help_keys" != "$page_keys" ]; then
    echo "FAIL: the KEYS of $(basename "$page") are not the keys of $(basename "$program") --help:"
    diff <(echo "$help_keys") <(echo "$page_keys") | sed -n 's/^</  only in --help:/p; s/^>/  only in the page:/p'
    status=1
fi
[ "$status" = 0 ] && echo "ok: $(basename "$page"): $(echo "$options" | wc -l) options, as --help lists them"
exit "$status"
