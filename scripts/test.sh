#!/usr/bin/env bash
# Installs what is needed, builds every kind of the program and runs every
# test: the Linux build (unit and integration tests under Xvfb), the Windows
# cross build (unit and integration tests under Wine), the sanitizer build,
# a bounded fuzzing run and the packages. Every step runs even when an
# earlier one failed; a summary at the end says which passed, and the exit
# status is 0 only when all did. JOBS sets the parallel jobs (default: the
# number of processors).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
export JOBS=${JOBS:-$(nproc)}

bash scripts/setup-debian.sh all || exit 1

names=()
results=()
failed=0

step() {
  local name=$1
  shift
  printf '\n== %s ==\n' "$name"
  local start=$SECONDS
  if "$@"; then
    results+=("passed $((SECONDS - start)) s")
  else
    results+=("FAILED $((SECONDS - start)) s")
    failed=1
  fi
  names+=("$name")
}

linux() {
  # The example script configures the same build folder without tests; ask
  # for them, or the cached setting would leave them out (or stale).
  cmake --preset linux -DBUILD_TESTING=ON &&
    cmake --build --preset linux -j"$JOBS" &&
    ctest --preset linux -j"$JOBS"
}

step "Linux build and tests" linux
step "Windows cross build and tests under Wine" bash tests/windows/run.sh
step "Address and undefined-behaviour sanitizers" bash tests/asan.sh
step "Fuzzing (bounded)" bash tests/fuzz/run.sh "${FUZZ_SECONDS:-60}"
step "Packages: .deb and Windows zip" bash tests/packaging/run.sh

printf '\n== Summary ==\n'
for i in "${!names[@]}"; do
  printf '%-46s %s\n' "${names[$i]}" "${results[$i]}"
done
if ((failed)); then
  echo "Some steps failed."
  exit 1
fi
echo "All tests passed."
