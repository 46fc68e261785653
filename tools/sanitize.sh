#!/usr/bin/env bash
# Builds the programs and tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the tests there (label "sanitize"); any report fails
# its test. Slow: not part of ./test.sh.
#   tools/sanitize.sh                      every test program
#   tools/sanitize.sh core_tests ledger_tests   only these test programs (and hbtool)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build-sanitize"
"$top/tools/ensure-packages.sh"
cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_SANITIZE=ON -DHB_BUILD_BENCH=OFF >/dev/null
jobs=${HB_SANITIZE_JOBS:-$(nproc)}
if [ $# -gt 0 ]; then
  cmake --build "$out" -j "$jobs" --target hbtool hb_initial_db hb_resources "$@"
  # The programs left unbuilt stand in ctest as <program>_NOT_BUILT.
  filter=(-E '_NOT_BUILT$')
else
  cmake --build "$out" -j "$jobs"
  filter=()
fi
# Leaks are not looked for: the GUI libraries keep caches until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$out"
QT_QPA_PLATFORM=offscreen ctest -L sanitize "${filter[@]}" --output-on-failure -j "$jobs" --timeout 1800
