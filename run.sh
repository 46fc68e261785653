#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tallyhouse from the build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/build.sh"
exec "$top/build/bin/tallyhouse" "$@"
