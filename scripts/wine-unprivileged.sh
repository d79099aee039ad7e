#!/usr/bin/env bash
# Runs a Windows program as an unprivileged user in a Wine prefix of its own
# (ctest's emulator for tests of read-only behaviour): Wine run as root, as
# CI runs, writes straight through read-only files.
build=$1; shift
main=${KVN_SANDBOX:-$build/sandbox}
if [ ! -f "$main/env.sh" ]; then
  echo "no sandbox at $main: run ./test.sh (or scripts/sandbox.sh up)" >&2
  exit 125
fi
here=$(dirname "${BASH_SOURCE[0]}")
"$here/sandbox.sh" unprivileged "$main" "$build" || exit 125
u=$main/unprivileged
source "$here/common.sh"
kvn_output_via_file
if [ "$(id -u)" = 0 ]; then
  exec runuser -u "$(cat "$u/user")" -- bash -c 'source "$1/env.sh"; shift; exec /usr/lib/wine/wine64 "$@"' _ "$u" "$@"
fi
# shellcheck disable=SC1091
source "$u/env.sh"
exec /usr/lib/wine/wine64 "$@"
