#!/usr/bin/env bash
# A throw-away Wine world for tests, benchmarks and the demo:
#   sandbox.sh up DIR BUILD   fresh prefix and HOME in DIR, drive D: = BUILD,
#                             no Z: drive, persistent wineserver, Xvfb if needed
#   sandbox.sh keep DIR       the same world kept between runs (for run.sh):
#                             created when missing, no D: drive
#   sandbox.sh down DIR       ends what "up"/"keep" started (by pid)
# DIR/env.sh holds the environment for programs run inside it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmd=${1:?up|down}; dir=${2:?sandbox folder}

stop_pid() { local f=$1; [ -f "$f" ] || return 0; kill "$(cat "$f")" 2>/dev/null || true; rm -f "$f"; }

case "$cmd" in
down)
  # End every Wine process of the sandbox first, then the server itself.
  if [ -f "$dir/env.sh" ] && [ -f "$dir/wineserver.pid" ]; then
    (source "$dir/env.sh" && timeout 10 "$WINESERVER_BIN" -k) >/dev/null 2>&1 || true
  fi
  stop_pid "$dir/wineserver.pid"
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
  "$WINESERVER_BIN" -p -f >"$dir/wineserver.log" 2>&1 &
  echo $! > "$dir/wineserver.pid"
  # A fresh prefix is made by Wine itself at the first program run (the
  # "reg add" below). No extra "wineboot -i": a second start-up would run a
  # second service manager, and then the RPC service never starts and every
  # new desktop waits for it.
  # No window manager runs on our virtual display: let Wine place windows
  # itself, or every hide waits two seconds for a manager that never answers.
  managed=Y; [ -f "$dir/xvfb.pid" ] && managed=N
  "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >"$dir/wineboot.log" 2>&1
  # Wine closes a desktop once no program uses it, and the next program that
  # needs one starts it anew with that program's error output: a test's
  # output pipe then stays open, and the test "running" for ctest, as long
  # as the sandbox lives. So the desktop starts here, writing into the log,
  # and a program that only waits (ping's pauses) keeps it in use.
  "$WINE_LOADER" "C:\\windows\\system32\\rundll32.exe" user32.dll,GetDesktopWindow >>"$dir/wineboot.log" 2>&1 || true
  "$WINE_LOADER" ping.exe -n 2147483647 127.0.0.1 >"$dir/desktop-keeper.log" 2>&1 &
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
  ;;
*) echo "usage: $0 up DIR BUILD | keep DIR | down DIR" >&2; exit 2;;
esac
