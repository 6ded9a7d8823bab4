#!/usr/bin/env bash
# Every test: C++ (ctest), Python (pytest against the installed module), and the
# C++ tests again under AddressSanitizer + UBSan. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
PY="${PYTHON:-python3}"
JOBS="$(nproc)"

bash scripts/install-deps.sh

echo "== C++ tests"
cmake -S . -B build/test -G Ninja -DVORMEL_BUILD_PYTHON=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build/test
ctest --test-dir build/test --output-on-failure -j "$JOBS" --timeout 900

echo "== Python tests"
"$PY" -m pip install -q --no-build-isolation .
# Run from tests/python so the source tree's package (without the built module)
# cannot shadow the installed one.
set +e
(cd tests/python && "$PY" -m pytest -q -p no:cacheprovider --rootdir "$ROOT/tests/python" .)
rc=$?
set -e
if [ "$rc" -ne 0 ] && [ "$rc" -ne 5 ]; then exit "$rc"; fi

echo "== C++ tests under AddressSanitizer + UBSan"
cmake -S . -B build/asan -G Ninja -DVORMEL_BUILD_PYTHON=OFF -DVORMEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
ninja -C build/asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS" --timeout 1800
echo "all tests passed"
