#!/usr/bin/env bash
# Configures and builds into build/ (programs in build/bin).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/ensure-packages.sh"
# HB_WERROR=ON in the environment (CI sets it) makes every warning an error.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${HB_WERROR:+-DHB_WERROR=$HB_WERROR} >/dev/null
cmake --build "$top/build" -j "$(nproc)"
