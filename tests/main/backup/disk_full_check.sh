#!/usr/bin/env bash
# A backup onto a full disk says so and keeps the archive that was there: a
# 512 KiB volume mounted inside the sandbox's C: drive for the length of
# BackupArchive.OnAFullDiskSaysSoAndKeepsTheEarlierArchive. Mounting needs
# root (as the tests run in CI); elsewhere the test is skipped.
set -euo pipefail
build=$1
tests_exe=$2
source "${KVN_SANDBOX:-$build/sandbox}/env.sh"
vol=$WINEPREFIX/drive_c/kvtest/BackupDiskFull
umount -l "$vol" 2>/dev/null || true
rm -rf "$vol"; mkdir -p "$vol"
if ! mount -t tmpfs -o size=512k tmpfs "$vol" 2>/dev/null; then
  echo "no small volume can be mounted here: skipped"
  exit 77
fi
trap 'umount -l "$vol"; rmdir "$vol"' EXIT
KV_FULL_VOLUME='C:\kvtest\BackupDiskFull' \
  "$(dirname "$0")/../../../scripts/wine-run.sh" "$build" "$tests_exe" \
  --gtest_filter=BackupArchive.OnAFullDiskSaysSoAndKeepsTheEarlierArchive
