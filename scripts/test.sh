#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the sanitizer build
# (address + undefined). Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

echo "== build (default) =="
cmake --preset default
cmake --build --preset default -j "$jobs"
echo "== tests (default) =="
ctest --preset default -j "$jobs"

if [ "${VESK_SKIP_SANITIZE:-0}" != "1" ]; then
  echo "== build (sanitize) =="
  cmake --preset sanitize
  cmake --build --preset sanitize -j "$jobs"
  echo "== tests (sanitize) =="
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset sanitize -j "$jobs"
fi
