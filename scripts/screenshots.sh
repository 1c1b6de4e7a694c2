#!/usr/bin/env bash
# Writes a software-drawn picture of every page and popup the game opens today, in
# each language the settings offer (one folder per language), to DIR (default
# build/screenshots). Builds the lobby and screen tests and the sample content, then
# runs the page and battle picture tests, which draw the pages on the real game and a
# real battle, and check each picture.
# VESK_BUILD names a command to build with instead of cmake (called as
# "$VESK_BUILD build/default TARGET...").
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build/screenshots}")
bash scripts/setup.sh >&2
cmake --preset default >&2
if [ -n "${VESK_BUILD:-}" ]; then
  "$VESK_BUILD" build/default lobby_tests ui_tests content >&2
else
  cmake --build --preset default --target lobby_tests ui_tests content -j "$(nproc)" >&2
fi
rm -rf "$dir"
mkdir -p "$dir"
VESK_SCREENSHOT_DIR="$dir" ctest --test-dir build/default -R 'PagePicturesTest|BattlePicturesTest' -j "$(nproc)" --output-on-failure
echo "pictures in $dir:"
find "$dir" -name '*.png' | sort | sed "s|^$dir/|  |"
