#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and uses the installed programs
# with a temporary HOME: the data folder is seeded from the installed initial
# database, the database opens, the recordings, templates and help are found.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
prefix="$root/dest/usr"
fail() { echo "FAIL: $*"; exit 1; }

for f in bin/tallyhouse bin/numdeck bin/hbtool \
         share/applications/org.hearthbook.Tallyhouse.desktop share/applications/org.hearthbook.Numdeck.desktop \
         share/metainfo/org.hearthbook.Tallyhouse.metainfo.xml \
         share/icons/hicolor/scalable/apps/hearthbook.svg share/icons/hicolor/48x48/apps/hearthbook.png \
         share/hearthbook/help/index.html; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
ls "$prefix"/share/hearthbook/wave/*.wav >/dev/null 2>&1 || fail "no recordings installed"
ls "$prefix"/share/hearthbook/PReport/*.html >/dev/null 2>&1 || fail "no report templates installed"

# The installed hbtool works on its own.
env -u HEARTHBOOK_HOME -u HB_PROGRAM_DIR "$prefix/bin/hbtool" lunar 2024-02-10 2024-02-10 | grep -q '^2024-02-10|' \
  || fail "installed hbtool lunar"

# The installed Tallyhouse, started as a new user: no data folder yet.
home="$root/home"
mkdir -p "$home"
out=$(env -u HEARTHBOOK_HOME -u HB_PROGRAM_DIR -u HEARTHBOOK_DB_KEY HOME="$home" XDG_DATA_HOME= \
      QT_QPA_PLATFORM=offscreen "$prefix/bin/tallyhouse" --check) || { echo "$out"; fail "tallyhouse --check"; }
echo "$out"
data="$home/.local/share/Hearthbook"
[ -f "$data/sysdb.dll" ] || fail "data folder not seeded"
[ "$(stat -c %a "$data")" = 700 ] || fail "data folder is not the owner's only"
[ "$(stat -c %a "$data/sysdb.dll")" = 600 ] || fail "seeded database is not the owner's only"
grep -q "^resources|$prefix/share/hearthbook|ok" <<<"$out" || fail "resources not found in share/hearthbook"
grep -q "^database|$data/sysdb.dll|ok" <<<"$out" || fail "database did not open"
"$prefix/bin/hbtool" check-db "$data/sysdb.dll" || fail "seeded database fails check-db"
echo "installed program ok"
