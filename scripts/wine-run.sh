#!/usr/bin/env bash
# Runs a Windows program inside the build's test sandbox (ctest's emulator).
# A program that fails before printing anything gets one line naming the
# Wine loader's exit status, so a start-up failure says why.
# KVN_WORLD=input runs it in the sandbox's world for real input instead,
# made at its first use.
build=$1; shift
sandbox=${KVN_SANDBOX:-$build/sandbox}
if [ ! -f "$sandbox/env.sh" ]; then
  echo "no sandbox at $sandbox: run ./test.sh (or scripts/sandbox.sh up)" >&2
  exit 125
fi
if [ "${KVN_WORLD:-}" = input ]; then
  "$(dirname "$0")/sandbox.sh" input "$sandbox" "$build" || exit 125
  sandbox=$sandbox/input
fi
env_file=$sandbox/env.sh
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
