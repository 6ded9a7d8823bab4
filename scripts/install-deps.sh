#!/usr/bin/env bash
# Installs what building and testing need: Debian packages, then a virtual
# environment in the checkout (.venv/) with the Python build and test tools, so
# nothing is installed into a system Python (Debian's own refuses that).
# Idempotent: does nothing slow when everything is already there.
# PYTHON names the interpreter the environment is made from (default: python3).
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  g++ pkg-config ninja-build curl
  python3-dev python3-venv python3-pip
  libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev libexpat1-dev libzip-dev
  libhowardhinnant-date-dev libicu-dev libtbb-dev libssl-dev libgeos-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
PIP_PACKAGES=("scikit-build-core>=0.10" "cmake>=3.26" "ninja" "pytest" "mypy")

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

VENV=.venv
if ! "$VENV/bin/python" -c "import sys" 2>/dev/null; then
  # Missing, or left broken (for example its interpreter was removed): make it anew.
  rm -rf "$VENV"
  "${PYTHON:-python3}" -m venv "$VENV"
fi

if ! "$VENV/bin/python" - <<'PY' 2>/dev/null
import importlib.metadata as m, sys
need = {"scikit-build-core": (0, 10), "cmake": (3, 26), "ninja": (0,), "pytest": (0,), "mypy": (0,)}
for name, low in need.items():
    v = tuple(int(x) for x in m.version(name).split(".")[:2] if x.isdigit())
    if v < low:
        sys.exit(1)
PY
then
  "$VENV/bin/python" -m pip install -q --disable-pip-version-check "${PIP_PACKAGES[@]}"
fi
