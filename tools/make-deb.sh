#!/usr/bin/env bash
# Builds the Debian package hearthbook_<version>_<arch>.deb into build/, shows
# its control data and contents, and checks it with lintian (printing what
# lintian says; an error from lintian fails the script).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh"
cd "$top/build"
cpack -G DEB
deb=$(ls -t hearthbook_*.deb | head -1)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "built $top/build/$deb"
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (apt-get install lintian): the package was not checked" >&2
  exit 0
fi
echo "lintian $deb:"
set +e
lintian --info --display-info "$deb"
status=$?
set -e
[ $status -eq 0 ] && echo "lintian: no errors"
exit $status
