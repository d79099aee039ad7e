#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in a throw-away Wine
# sandbox. Extra arguments go to ctest (for example: ./test.sh -R Match).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
scripts/build.sh
BUILD=${KVN_BUILD_DIR:-build}
trap 'scripts/sandbox.sh down "$BUILD/sandbox"' EXIT
scripts/sandbox.sh up "$BUILD/sandbox" "$BUILD"
ctest --test-dir "$BUILD" --output-on-failure -j"$(kvn_jobs)" "$@"
