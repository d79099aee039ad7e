#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program under Wine
# ("./run.sh scheduler": the scheduler kvnsched.exe instead).
# The program runs in its own Wine prefix under your data folder, with no Z:
# drive, so it sees only its own C: drive. With no display a virtual one is
# started; the script then waits for the main window and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
scripts/build.sh
BUILD=${KVN_BUILD_DIR:-build}

WORLD=${KVN_RUN_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/keelhaven}
headless=0; [ -z "${DISPLAY:-}" ] && headless=1
trap 'scripts/sandbox.sh down "$WORLD"' EXIT
scripts/sandbox.sh keep "$WORLD"
source "$WORLD/env.sh"

# Install the program folder into the prefix's C: drive.
PROGRAM_DIR="$WINEPREFIX/drive_c/Program Files/System Keelhaven 2"
mkdir -p "$PROGRAM_DIR"
cp -r "$BUILD/bin/." "$PROGRAM_DIR/"
exe=kvn.exe; args=()
[ "${1:-}" = scheduler ] && { exe=kvnsched.exe; args=(/show); }
[ -f "$PROGRAM_DIR/$exe" ] || { echo "$exe is not built yet" >&2; exit 1; }

echo "Starting $exe (prefix: $WINEPREFIX)"
"$WINE_LOADER" "C:\\Program Files\\System Keelhaven 2\\$exe" "${args[@]}" &
pid=$!
if [ "$headless" = 1 ]; then
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"System Keelhaven 2' && break
    sleep 0.1
  done
  sleep 0.5
  import -window root "$PROGRAM_DIR/screenshot.png" && echo "Screenshot: $PROGRAM_DIR/screenshot.png"
  echo "No display: the program runs on a virtual one; press Ctrl+C to end it."
fi
wait "$pid" || true
