#!/usr/bin/env bash
# Runs a Windows program inside the build's test sandbox (ctest's emulator).
# A program that fails before printing anything gets one line naming the
# Wine loader's exit status, so a start-up failure says why.
build=$1; shift
env_file=${KVN_SANDBOX:-$build/sandbox}/env.sh
if [ ! -f "$env_file" ]; then
  echo "no sandbox at ${env_file%/env.sh}: run ./test.sh (or scripts/sandbox.sh up)" >&2
  exit 125
fi
# shellcheck disable=SC1090
source "$env_file"
printed=$(mktemp "${TMPDIR:-/tmp}/kvn-run.XXXXXX") || exit 125
trap 'rm -f "$printed"' EXIT
/usr/lib/wine/wine64 "$@" | tee "$printed"
status=${PIPESTATUS[0]}
# Test programs print without a buffer, from their first line on: one that
# printed nothing never reached its tests (Wine did not start it), so it is
# started once more, and the first failure stays in the log.
if [ "$status" -ne 0 ] && [ ! -s "$printed" ]; then
  echo "wine-run: $(basename "$1") ended with status $status before printing anything" >&2
  if [ "${KVN_RUN_AGAIN:-1}" = 1 ]; then
    echo "wine-run: starting it once more" >&2
    /usr/lib/wine/wine64 "$@" | tee "$printed"
    status=${PIPESTATUS[0]}
  fi
fi
exit "$status"
