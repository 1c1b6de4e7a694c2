#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the sanitizer build
# (address + undefined); then builds the game once the way a packager does (a plain
# Release build, no preset, warnings not errors), so that it keeps building. The
# tests are left out of that build: a plain build stops only on errors, which the
# normal build already finds, and building them again at -O3 would add minutes.
# Installs what is missing first.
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
  cmake -S . -B build/plain-release -DCMAKE_BUILD_TYPE=Release -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
  cmake --build build/plain-release -j "$jobs"
fi
