#!/usr/bin/env bash
# Installs what building and testing need: Debian packages and the Python build tools.
# Idempotent: does nothing slow when everything is already there.
set -euo pipefail

APT_PACKAGES=(
  g++ pkg-config ninja-build curl
  libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev libexpat1-dev libzip-dev
  libhowardhinnant-date-dev libicu-dev libtbb-dev libssl-dev libgeos-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
PIP_PACKAGES=("scikit-build-core>=0.10" "cmake>=3.26" "ninja" "pytest")

SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

PY="${PYTHON:-python3}"
if ! "$PY" - <<'PY' 2>/dev/null
import importlib.metadata as m, sys
need = {"scikit-build-core": (0, 10), "cmake": (3, 26), "ninja": (0,), "pytest": (0,)}
for name, low in need.items():
    v = tuple(int(x) for x in m.version(name).split(".")[:2] if x.isdigit())
    if v < low:
        sys.exit(1)
PY
then
  "$PY" -m pip install -q "${PIP_PACKAGES[@]}"
fi
