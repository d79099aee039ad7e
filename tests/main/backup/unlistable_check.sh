#!/usr/bin/env bash
# A backup of a folder with a subfolder its user may not list, as the
# unprivileged world's user meets it: Wine maps no access list onto the
# folder's mode, so the folder is closed here (mode 000) for the length of
# Unprivileged.BackupTellsOfAFolderItCannotList.
set -euo pipefail
build=$(realpath -e "$1")
tests_exe=$2
here=$(cd "$(dirname "$0")/../../../scripts" && pwd)
main=${KVN_SANDBOX:-$build/sandbox}
"$here/sandbox.sh" unprivileged "$main" "$build"
u=$(cat "$main/unprivileged.dir")
user=$(cat "$u/user")
root=$u/prefix/drive_c/kvtest/Unlistable
rm -rf "$root"
mkdir -p "$root/part/sub" "$root/part/empty"
printf alpha > "$root/part/a.txt"
printf beta > "$root/part/sub/b.txt"
# C:\kvtest may be made here first: the user makes the tests' scratch folders in it.
[ "$(id -u)" = 0 ] && chown "$user" "$(dirname "$root")" && chown -R "$user" "$root"
chmod 000 "$root/part/sub"
trap 'chmod 755 "$root/part/sub"; rm -rf "$root"' EXIT
KV_UNLISTABLE_PART='C:\kvtest\Unlistable\part' \
  "$here/wine-unprivileged.sh" "$build" "$tests_exe" --gtest_filter=Unprivileged.BackupTellsOfAFolderItCannotList
