#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program under Wine
# ("./run.sh scheduler": the scheduler kvnsched.exe instead).
# The program runs in its own Wine prefix under your data folder, with no Z:
# drive, so it sees only its own C: drive. With no display a virtual one is
# started; the script then waits until the program's main window is painted,
# saves a screenshot of the screen and says where the virtual display is.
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
exe=kvn.exe; args=(); title='System Keelhaven 2'
[ "${1:-}" = scheduler ] && { exe=kvnsched.exe; args=(/show); title='System Keelhaven 2 Scheduler'; }
[ -f "$PROGRAM_DIR/$exe" ] || { echo "$exe is not built yet" >&2; exit 1; }

# The X window id of the program's main window once it is on the screen: the
# splash window carries the same title, but the main windows are far wider.
main_window() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$title\":" |
    awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, g, "x"); if (g[1] >= 600) { print $1; exit } } }'
}
# Whether the window shows more than black: a window not painted yet is black.
painted() {
  local mean
  mean=$(import -window "$1" png:- 2>/dev/null | convert png:- -format '%[fx:mean]' info: 2>/dev/null) || return 1
  awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.1) }'
}

echo "Starting $exe (prefix: $WINEPREFIX)"
"$WINE_LOADER" "C:\\Program Files\\System Keelhaven 2\\$exe" "${args[@]}" &
pid=$!
if [ "$headless" = 1 ]; then
  shot="$PROGRAM_DIR/screenshot.png"
  rm -f "$shot"
  for _ in $(seq 600); do
    id=$(main_window || true)
    if [ -n "$id" ] && painted "$id"; then
      sleep 0.5   # the last pictures of the set-up
      import -window root "$shot" && echo "Screenshot: $shot"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  [ -f "$shot" ] || echo "The main window was not painted within two minutes: no screenshot." >&2
  echo "No display here: the program runs on the virtual display $DISPLAY (Xvfb, 1280x1024)."
  echo "  A picture of it now:  DISPLAY=$DISPLAY xwd -root -silent | convert xwd:- now.png"
  echo "  Watch and use it:     x11vnc -display $DISPLAY -localhost, then a VNC viewer on localhost:5900"
  echo "Press Ctrl+C to end the program."
fi
wait "$pid" || true
