# Shared settings for the build, test and run scripts (sourced, not run).
KVN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KVN_DEPS_DIR=${KVN_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/keelhaven-deps}
KVN_DEPS_PREFIX=$KVN_DEPS_DIR/prefix
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER_BIN=/usr/lib/wine/wineserver
export KVN_DEPS_DIR KVN_DEPS_PREFIX
kvn_jobs() { nproc 2>/dev/null || echo 2; }
