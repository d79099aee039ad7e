#!/usr/bin/env bash
# Builds and runs one benchmark in its own throw-away Wine sandbox:
#   scripts/bench.sh walk      -> build/bench-bin/walk_bench.exe
#   scripts/bench.sh registry  -> build/bench-bin/registry_bench.exe
# Generated bench data (C:\kvbench inside the sandbox) is kept in
# BUILD/bench-data between runs, so it is made only once.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
name=${1:?usage: scripts/bench.sh NAME (for example: walk)}
shift
scripts/build.sh --target "${name}_bench" >/dev/null
BUILD=${KVN_BUILD_DIR:-build}
exe=$BUILD/bench-bin/${name}_bench.exe
[ -f "$exe" ] || { echo "no benchmark $exe" >&2; exit 2; }

sandbox=$BUILD/bench-sandbox
trap 'scripts/sandbox.sh down "$sandbox"' EXIT
scripts/sandbox.sh up "$sandbox" "$BUILD"
mkdir -p "$BUILD/bench-data/kvbench"
ln -sfn "$(cd "$BUILD/bench-data/kvbench" && pwd)" "$sandbox/prefix/drive_c/kvbench"
KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" "$exe" "$@"
