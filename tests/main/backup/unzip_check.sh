#!/usr/bin/env bash
# A password-protected backup written by the program opens with Info-ZIP's
# unzip -P: the entries carry their folders without drive, decrypt and pass
# their checksums.
set -euo pipefail
build=$1
tests_exe=$2
source "${KVN_SANDBOX:-$build/sandbox}/env.sh"
out=$WINEPREFIX/drive_c/kvtest/BackupUnzip
rm -rf "$out"; mkdir -p "$out"
KV_BACKUP_UNZIP_ZIP='C:\kvtest\BackupUnzip\backup.zip' \
  "$(dirname "$0")/../../../scripts/wine-run.sh" "$build" "$tests_exe" --gtest_filter=BackupArchive.ForInfoZip >"$out/run.log" 2>&1 \
  || { cat "$out/run.log"; exit 1; }
zip=$out/backup.zip
[ -f "$zip" ] || { echo "no archive written"; cat "$out/run.log"; exit 1; }
if unzip -t -P wrong "$zip" >/dev/null 2>&1; then echo "a wrong password passed"; exit 1; fi
unzip -t -P s3cret "$zip"
mkdir "$out/x"
unzip -q -P s3cret "$zip" -d "$out/x"
a=$(find "$out/x" -path '*/kvtest/BackupArchive.ForInfoZip/Docs/a.txt')
b=$(find "$out/x" -path '*/kvtest/BackupArchive.ForInfoZip/Docs/Sub/b.txt')
[ "$(cat "$a")" = "alpha" ] || { echo "a.txt differs"; exit 1; }
[ "$(wc -c <"$b")" = 50000 ] || { echo "b.txt differs"; exit 1; }
# The path list is stored in the clear at the root. grep reads all of unzip's
# output: stopping at the first match would, under pipefail, fail the pipe
# with unzip's broken-pipe exit whenever it wrote more after that line.
unzip -p "$zip" '~backupfilelist.tmp' | grep 'Docs\\Sub\\b.txt' >/dev/null || { echo "path list missing"; exit 1; }
unzip -Z1 "$zip" | grep '^kvtest/' >/dev/null || { echo "entries carry a drive"; exit 1; }
rm -rf "$out"
echo "unzip reads the backup"
