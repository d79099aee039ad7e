#!/usr/bin/env bash
# Runs a Windows program inside the build's test sandbox (ctest's emulator).
build=$1; shift
env_file=${KVN_SANDBOX:-$build/sandbox}/env.sh
if [ ! -f "$env_file" ]; then
  echo "no sandbox at ${env_file%/env.sh}: run ./test.sh (or scripts/sandbox.sh up)" >&2
  exit 125
fi
# shellcheck disable=SC1090
source "$env_file"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kvn_output_via_file
exec /usr/lib/wine/wine64 "$@"
