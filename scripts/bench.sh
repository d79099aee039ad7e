#!/usr/bin/env bash
# Builds and runs one benchmark in its own throw-away Wine sandbox:
#   scripts/bench.sh walk      -> build/bench-bin/walk_bench.exe
#   scripts/bench.sh remove    -> build/bench-bin/remove_bench.exe
#   scripts/bench.sh registry  -> build/bench-bin/registry_bench.exe
#   scripts/bench.sh junk      -> junk scan beside a bare walk, result model, memory
#   scripts/bench.sh duplicates -> name-and-size duplicate scan beside a bare walk
#   scripts/bench.sh shred     -> SecureDeleteFile beside "shred -n 7 -u", 256 MiB
#                                 each, three rounds taking turns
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
run() { KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" "$exe" "$@"; }

if [ "$name" != shred ]; then
  run "$@"
  exit
fi

# The host's shred on a file of the same size on the same disk, in turns with
# ours, so both see the same load; the best round of each counts.
host_file=$BUILD/bench-data/host-shred.bin
best_host= best_ours=
for round in 1 2 3; do
  dd if=/dev/zero of="$host_file" bs=1M count=256 status=none
  sync
  start=$(date +%s%N)
  shred -n 7 -u "$host_file"
  host_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  ours_ms=$(run --runs 1 | sed -n 's/.*best of 1 *\([0-9.]*\) ms.*/\1/p')
  [ -n "$ours_ms" ] || { echo "shred_bench failed" >&2; exit 1; }
  echo "round $round: SecureDeleteFile $ours_ms ms, shred -n 7 -u $host_ms ms"
  best_host=$(awk -v a="${best_host:-1e18}" -v b="$host_ms" 'BEGIN{print (b<a)?b:a}')
  best_ours=$(awk -v a="${best_ours:-1e18}" -v b="$ours_ms" 'BEGIN{print (b<a)?b:a}')
done
awk -v o="$best_ours" -v h="$best_host" 'BEGIN{
  r = o / h
  printf "best: SecureDeleteFile %.1f ms, shred -n 7 -u %.1f ms\n", o, h
  printf "ratio %.2fx (target at most 1.1x): %s\n", r, (r <= 1.1) ? "met" : "NOT met" }'
