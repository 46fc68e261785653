#!/usr/bin/env bash
# Builds the Debian package hearthbook_<version>_<arch>.deb into build/ and shows
# its control data and contents.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build.sh"
cd "$top/build"
cpack -G DEB
deb=$(ls -t hearthbook_*.deb | head -1)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
echo "built $top/build/$deb"
