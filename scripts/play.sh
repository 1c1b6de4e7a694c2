#!/usr/bin/env bash
# Builds and starts the game on the built-in sample content. Installs what is
# missing first. Arguments go to the game (--headless, --frames N, --fullscreen,
# --data-dir DIR; --help lists them all).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >&2
cmake --preset release >&2
cmake --build --preset release -j "$(nproc)" >&2
exec build/release/bin/vesk "$@"
