#!/usr/bin/env bash
# Builds the `asan` preset (address and undefined-behaviour sanitizers) and
# runs every test CTest knows of under it: unit tests, and the integration
# tests that start the real program. Any sanitizer report fails its test.
#
#   tests/asan.sh [extra ctest arguments, e.g. -R ListReader]
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/asan
cd "$root" || exit 2

configure=(cmake --preset asan)
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
  configure+=(-G Ninja)
fi
"${configure[@]}" >/dev/null || exit 2
cmake --build --preset asan -j "${JOBS:-$(nproc)}" || exit 2

# Leaks are findings too; a report ends the process with a status the tests
# do not expect, so they fail rather than pass with a warning.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --preset asan -j "${JOBS:-$(nproc)}" "$@"
