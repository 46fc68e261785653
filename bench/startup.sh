#!/bin/bash
# The program's start-up as the family sees it: from exec to the map of the
# login window, under Xvfb, on books of 0, 100,000 and 1,000,000 gifts, beside
# a bare Qt dialog with three line edits measured the same way in the same run,
# and on an empty book whose admin has a password (as in a book in use).
# Rounds alternate the programs; the medians and their ratios to the bare
# dialog's median are printed.
#
#   bench/startup.sh [BUILD_DIR]        (a build with -DHB_BUILD_BENCH=ON)
#
# RUNS                 measured rounds (default 7; one more round first warms up)
# GIFTS                the book sizes (default "0 100000 1000000")
# HB_STARTUP_CACHE     where the books are written once and kept
#                      (default BUILD_DIR/startup-books); each book lies in a
#                      data folder of its own that the program is pointed at
#                      with HEARTHBOOK_HOME, so no real data folder is used
# HB_PROGRAM           the program measured (default BUILD_DIR/bin/tallyhouse)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
bin=$build/bin
runs=${RUNS:-7}
gifts=${GIFTS:-0 100000 1000000}
cache=${HB_STARTUP_CACHE:-$build/startup-books}
program=${HB_PROGRAM:-$bin/tallyhouse}

for tool in startup_probe bare_login_dialog make_startup_book; do
    [ -x "$bin/$tool" ] || { echo "startup.sh: $bin/$tool missing (build with -DHB_BUILD_BENCH=ON)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "startup.sh: $program missing" >&2; exit 1; }

# Once under a virtual display of its own.
if [ -z "${HB_STARTUP_UNDER_XVFB:-}" ]; then
    export HB_STARTUP_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$build"
fi

unset HEARTHBOOK_DB_KEY HEARTHBOOK_DB_PASSWORD
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
books=""
for n in $gifts; do books="$books gifts-$n"; done
books="$books gifts-0-password"
for book in $books; do
    folder=$cache/$book
    if [ ! -f "$folder/sysdb.dll" ]; then
        mkdir -p "$folder"
        chmod 700 "$folder"
        n=${book#gifts-}
        n=${n%-password}
        password=()
        [ "$book" != "${book%-password}" ] && password=(household)
        echo "writing the book $book into $folder ..." >&2
        HEARTHBOOK_HOME=$folder "$bin/make_startup_book" "$folder/sysdb.dll" "$n" "${password[@]}" >&2
    fi
done

results=$(mktemp)
trap 'rm -rf "$results" "$XDG_RUNTIME_DIR"' EXIT
measure() { # label, then the environment and command
    local label=$1
    shift
    local t
    t=$(env "$@") || { echo "startup.sh: $label failed" >&2; exit 1; }
    echo "$label $t" >>"$results"
}
for round in $(seq 0 "$runs"); do
    measure bare "$bin/startup_probe" "登录" "$bin/bare_login_dialog"
    for book in $books; do
        measure "$book" HEARTHBOOK_HOME="$cache/$book" "$bin/startup_probe" "登录" "$program"
    done
    # The first round fills the disk cache and is not counted.
    [ "$round" -eq 0 ] && : >"$results"
done

median() { grep "^$1 " "$results" | awk '{print $2}' | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
bare=$(median bare)
printf '%-22s %10s %8s   (%s runs each, exec to the login window mapped)\n' what "median s" ratio "$runs"
printf '%-22s %10.3f %8s\n' "bare dialog" "$bare" "1.00"
for book in $books; do
    m=$(median "$book")
    what=${book#gifts-}
    what="${what%-password} gifts"
    [ "$book" != "${book%-password}" ] && what="$what, admin pw"
    printf '%-22s %10.3f %8.2f\n' "$what" "$m" "$(awk -v a="$m" -v b="$bare" 'BEGIN {print a / b}')"
done
