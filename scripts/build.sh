#!/usr/bin/env bash
# Installs what is missing and builds into ${KVN_BUILD_DIR:-build};
# arguments go to "cmake --build" (for example: --target walk_bench).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/common.sh
scripts/deps.sh
BUILD=${KVN_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(kvn_jobs)" "$@"
