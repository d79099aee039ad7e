#!/usr/bin/env bash
# Runs a Windows program as an unprivileged user in a Wine world of its own
# (ctest's emulator for tests of read-only behaviour): Wine run as root, as
# CI runs, writes straight through read-only files. The user may not reach
# the build, so the program runs from that world's copy of it.
build=$(realpath -e "$1") || exit 125; shift
main=${KVN_SANDBOX:-$build/sandbox}
if [ ! -f "$main/env.sh" ]; then
  echo "no sandbox at $main: run ./test.sh (or scripts/sandbox.sh up)" >&2
  exit 125
fi
here=$(dirname "${BASH_SOURCE[0]}")
program=$(realpath -e "$1") || exit 125; shift
case "$program" in "$build"/*) ;; *) echo "$program is not in the build $build" >&2; exit 125;; esac
"$here/sandbox.sh" unprivileged "$main" "$build" || exit 125
"$here/sandbox.sh" refresh "$main" "$build" "$program" || exit 125
u=$(cat "$main/unprivileged.dir") || exit 125
program=$u/build/${program#"$build"/}
source "$here/common.sh"
kvn_output_via_file
cd "$u" || exit 125   # the caller's folder may be closed to the user
if [ "$(id -u)" = 0 ]; then
  exec runuser -u "$(cat "$u/user")" -- bash -c 'source "$1/env.sh"; shift; exec /usr/lib/wine/wine64 "$@"' _ "$u" "$program" "$@"
fi
# shellcheck disable=SC1091
source "$u/env.sh"
exec /usr/lib/wine/wine64 "$program" "$@"
