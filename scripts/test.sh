#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the sanitizer build
# (address + undefined); then builds once the way a packager does (a plain Release
# build, no preset), so that it keeps building. Installs what is missing first.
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

if [ "${VESK_SKIP_RELEASE:-0}" != "1" ]; then
  echo "== build (plain Release) =="
  cmake -S . -B build/plain-release -DCMAKE_BUILD_TYPE=Release
  cmake --build build/plain-release -j "$jobs"
fi
