# Shared settings for the build, test and run scripts (sourced, not run).
KVN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KVN_DEPS_DIR=${KVN_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/keelhaven-deps}
KVN_DEPS_PREFIX=$KVN_DEPS_DIR/prefix
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER_BIN=/usr/lib/wine/wineserver
export KVN_DEPS_DIR KVN_DEPS_PREFIX
kvn_jobs() { echo "${KVN_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# ctest waits until every holder of a test's output pipe has closed it, and a
# Wine program may start a process that inherits it and lives on (the
# desktop's explorer.exe, started anew by the first window after an idle
# spell). So the program writes to a file instead, shown as it grows until
# this process (the program, after exec) ends.
kvn_output_via_file() {
  local out
  out=$(mktemp "${TMPDIR:-/tmp}/kvn-output.XXXXXX")
  (tail -s 0.1 -n +1 -f --pid=$$ "$out"; rm -f "$out") &
  exec > "$out" 2>&1
}
