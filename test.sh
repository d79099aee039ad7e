#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in a throw-away Wine
# sandbox. Extra arguments go to ctest (for example: ./test.sh -R Match).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
scripts/deps.sh
BUILD=${KVN_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(kvn_jobs)"
trap 'scripts/sandbox.sh down "$BUILD/sandbox"' EXIT
scripts/sandbox.sh up "$BUILD/sandbox" "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j"$(kvn_jobs)" "$@"
