#!/usr/bin/env bash
# Every test: C++ (ctest), Python (pytest against the module installed in .venv/),
# and the C++ tests again under AddressSanitizer + UBSan. Runs every stage, prints
# only skips (with their reasons) and failures, and exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
JOBS="$(nproc)"

bash scripts/install-deps.sh
export PATH="$ROOT/.venv/bin:$PATH"
PY="$ROOT/.venv/bin/python"
failed=0
COUNTS="$ROOT/build/test-counts.txt"
mkdir -p build
: > "$COUNTS"

# Builds quietly into a log; on failure shows its end and stops (nothing to test).
build() {
  local dir="$1"; shift
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -G Ninja -DVORMEL_BUILD_PYTHON=OFF "$@" && ninja -C "$dir"; } >"$dir/build.log" 2>&1; then
    tail -n 60 "$dir/build.log"
    echo "build in $dir failed (whole log: $dir/build.log)"
    exit 1
  fi
}

echo "== include lines"
"$PY" scripts/check_includes.py || failed=1

echo "== C++ tests"
build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$PY" scripts/ctest_brief.py --counts="$COUNTS" ctest build/test -j "$JOBS" --timeout 900 || failed=1

echo "== Python tests"
"$PY" -m pip install -q --disable-pip-version-check --no-build-isolation .
set +e
rm -f build/pytest.xml
(cd tests/python && "$PY" -m pytest -q -rs -p no:cacheprovider --rootdir "$ROOT/tests/python" \
  --junitxml="$ROOT/build/pytest.xml" .)
rc=$?
set -e
# 5: no tests collected, which is not a failure of what exists.
if [ "$rc" -ne 0 ] && [ "$rc" -ne 5 ]; then failed=1; fi
[ -f build/pytest.xml ] && "$PY" scripts/test_counts.py junit build/pytest.xml "$COUNTS"

echo "== C++ tests under AddressSanitizer + UBSan"
build build/asan -DVORMEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$PY" scripts/ctest_brief.py --counts="$COUNTS" ctest-asan build/asan -j "$JOBS" --timeout 1800 || failed=1

"$PY" scripts/test_counts.py total "$COUNTS"
exit "$failed"
