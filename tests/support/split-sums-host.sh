#!/usr/bin/env bash
# The checksum file a split writes is read by the host's own "sha256sum -c":
# beside a fresh set (with and without the original file) and after a join.
# Runs in the test sandbox; the set lies in the prefix's C:\kvtest.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
run() { "$(dirname "$0")/../../scripts/wine-run.sh" "$build" 'D:\tests-bin\splitset.exe' "$@"; }
# shellcheck disable=SC1091
source "${KVN_SANDBOX:-$build/sandbox}/env.sh"
dir=$WINEPREFIX/drive_c/kvtest/SplitSumsOnTheHost
rm -rf "$dir"
mkdir -p "$dir"
trap 'rm -rf "$dir"' EXIT
head -c 250000 /dev/urandom > "$dir/data.bin"
cp "$dir/data.bin" "$dir/original"

run split 'C:\kvtest\SplitSumsOnTheHost\data.bin' 100000
cd "$dir"
[ "$(wc -l < data.SPL.sha256)" = 4 ] || { echo "expected 3 volume lines and 1 file line"; cat data.SPL.sha256; exit 1; }
sha256sum -c --ignore-missing data.SPL.sha256
rm data.bin
sha256sum -c --ignore-missing data.SPL.sha256

[ "$(run join 'C:\kvtest\SplitSumsOnTheHost\data.SPL' 'C:\kvtest\SplitSumsOnTheHost\data.bin' | tr -d '\r')" = verified ]
sha256sum -c data.SPL.sha256
cmp original data.bin
