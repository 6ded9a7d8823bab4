#!/usr/bin/env bash
# Fresh machine to working module: dependencies and the virtual environment .venv/,
# build + install into it, then the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
.venv/bin/python -m pip install -q --disable-pip-version-check --no-build-isolation .
.venv/bin/python examples/demo.py
echo
echo "The module is installed in .venv/: run .venv/bin/python, or first 'source .venv/bin/activate'."
