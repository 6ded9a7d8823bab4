#!/usr/bin/env bash
# Fresh machine to working module: dependencies, build + install, then the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
PY="${PYTHON:-python3}"
bash scripts/install-deps.sh
"$PY" -m pip install -q --no-build-isolation .
"$PY" examples/demo.py
