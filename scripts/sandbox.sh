#!/usr/bin/env bash
# A throw-away Wine world for tests, benchmarks and the demo:
#   sandbox.sh up DIR BUILD   fresh prefix and HOME in DIR, drive D: = BUILD,
#                             no Z: drive, persistent wineserver and desktop,
#                             Xvfb if needed
#   sandbox.sh keep DIR       the same world kept between runs (for run.sh):
#                             created when missing, no D: drive
#   sandbox.sh down DIR       ends what "up"/"keep" started (by pid)
# DIR/env.sh holds the environment for programs run inside it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmd=${1:?up|down}; dir=${2:?sandbox folder}

stop_pid() { local f=$1; [ -f "$f" ] || return 0; kill "$(cat "$f")" 2>/dev/null || true; rm -f "$f"; }

# Waits up to a minute for a line matching $2 in file $1.
wait_for_line() {
  for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

case "$cmd" in
down)
  # Ends the server of the sandbox's prefix and every Wine process in it.
  if [ -f "$dir/env.sh" ]; then
    (source "$dir/env.sh" && timeout 10 "$WINESERVER_BIN" -k) >/dev/null 2>&1 || true
  fi
  stop_pid "$dir/xvfb.pid"
  ;;
up|keep)
  build=
  [ "$cmd" = up ] && build=$(cd "${3:?build folder}" && pwd)
  [ -d "$dir" ] && "$0" down "$dir"
  case "$dir" in /|"$HOME"|"$KVN_ROOT") echo "refusing sandbox folder $dir" >&2; exit 1;; esac
  [ "$cmd" = up ] && rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/prefix"
  dir=$(cd "$dir" && pwd)
  {
    echo "export HOME='$dir/home'"
    echo "export WINEPREFIX='$dir/prefix'"
    echo "export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='"
    echo "export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8"
    echo "export XDG_CONFIG_HOME='$dir/home/.config' XDG_DATA_HOME='$dir/home/.local/share'"
  } > "$dir/env.sh"
  if [ -z "${DISPLAY:-}" ]; then
    exec 3> "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    echo $! > "$dir/xvfb.pid"
    exec 3>&-
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    echo "export DISPLAY=:$(head -n1 "$dir/display")" >> "$dir/env.sh"
  else
    echo "export DISPLAY='$DISPLAY'" >> "$dir/env.sh"
  fi
  # shellcheck disable=SC1091
  source "$dir/env.sh"
  # The persistent server, listening before any program starts. A program
  # that finds no server starts its own, one that ends with the last program
  # and takes Wine's services with it: the next programs then start Wine
  # over, and one that meets a server on its way out dies at once without a
  # word. Without -f the server puts itself in the background once it
  # listens, so this returns when it is ready (and fails if another runs).
  if ! "$WINESERVER_BIN" -p >"$dir/wineserver.log" 2>&1; then
    echo "the Wine server did not start (see $dir/wineserver.log)" >&2
    exit 1
  fi
  # A fresh prefix is made by Wine itself at the first program run (the
  # "reg add" below). No extra "wineboot -i": a second start-up would run a
  # second service manager, and then the RPC service never starts and every
  # new desktop waits for it.
  # No window manager runs on our virtual display: let Wine place windows
  # itself, or every hide waits two seconds for a manager that never answers.
  managed=Y; [ -f "$dir/xvfb.pid" ] && managed=N
  "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >"$dir/wineboot.log" 2>&1
  # Wine's own fonts (Tahoma, and Marlett for the caption buttons' signs)
  # where the prefix loads fonts from; Wine does not find them otherwise.
  for f in /usr/share/wine/fonts/*.ttf; do
    if [ -e "$f" ]; then cp -n "$f" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
  done
  # Nothing outside the sandbox is reachable: no Z: drive, profile folders
  # are real folders instead of links into HOME, D: is the build output.
  rm -f "$WINEPREFIX/dosdevices/z:" "$WINEPREFIX/dosdevices/z::"
  [ -n "$build" ] && ln -sfn "$build" "$WINEPREFIX/dosdevices/d:"
  find "$WINEPREFIX/drive_c/users" -maxdepth 2 -type l | while read -r l; do rm -f "$l"; mkdir -p "$l"; done
  # The desktop stays up for the sandbox's life. Wine's desktop process
  # (explorer) ends a second after the last program leaves, and the next
  # program that needs a desktop starts it again with its own stderr: under
  # ctest that is a test's output pipe, held open until the desktop ends, so
  # the test hangs after it has passed. A command shell waiting on a pipe no
  # one writes holds the desktop; its prompt says it is up. Then the desktop
  # process is started here, its output going to the sandbox's log.
  rm -f "$dir/keeper.fifo"
  mkfifo "$dir/keeper.fifo"
  (cd "$WINEPREFIX/drive_c/windows" && exec "$WINE_LOADER" cmd.exe <>"$dir/keeper.fifo" >"$dir/keeper.log" 2>&1) &
  wait_for_line "$dir/keeper.log" '>' || { echo "the desktop keeper did not start" >&2; exit 1; }
  "$WINE_LOADER" rundll32.exe user32.dll,GetDesktopWindow >>"$dir/wineboot.log" 2>&1
  ;;
*) echo "usage: $0 up DIR BUILD | keep DIR | down DIR" >&2; exit 2;;
esac
