#!/usr/bin/env bash
# Installs what is needed, builds every kind of the program and runs every
# test: the Linux build (unit and integration tests under Xvfb), the Windows
# cross build (unit and integration tests under Wine), the sanitizer build
# and a bounded fuzzing run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
jobs=$(nproc)

bash scripts/setup-debian.sh all

step() { printf '\n== %s ==\n' "$*"; }

step "Linux build and tests"
# The example script configures the same build folder without tests; ask
# for them, or the cached setting would leave them out (or stale).
cmake --preset linux -DBUILD_TESTING=ON
cmake --build --preset linux -j"$jobs"
ctest --preset linux -j"$jobs"

step "Windows cross build and tests under Wine"
bash tests/windows/run.sh

step "Address and undefined-behaviour sanitizers"
bash tests/asan.sh

step "Fuzzing (bounded)"
bash tests/fuzz/run.sh "${FUZZ_SECONDS:-60}"

step "Packages: .deb and Windows zip"
bash tests/packaging/run.sh

step "All tests passed"
