#!/usr/bin/env bash
# A throw-away Wine world for tests, benchmarks and the demo:
#   sandbox.sh up DIR BUILD   fresh prefix and HOME in DIR, drive D: = BUILD,
#                             no Z: drive, persistent wineserver and desktop,
#                             Xvfb if needed
#   sandbox.sh keep DIR       the same world kept between runs (for run.sh):
#                             created when missing, no D: drive
#   sandbox.sh down DIR       ends what "up"/"keep"/"unprivileged" started
#   sandbox.sh unprivileged DIR BUILD
#                             once per "up": a second world for an unprivileged
#                             user (nobody when run as root, else the caller)
#                             in a folder of its own under /tmp, named in
#                             DIR/unprivileged.dir, with its own prefix and
#                             virtual display; its D: drive is a copy of what
#                             the user runs from BUILD (sandbox.sh refresh)
#   sandbox.sh input DIR BUILD
#                             once per "up": a second world in DIR/input, as
#                             "up" makes it but always with a virtual display
#                             of its own, for the tests that move the pointer
#                             and press keys (nothing else shows windows there)
#   sandbox.sh refresh DIR BUILD FILE
#                             brings that copy of bin/ and of FILE (below
#                             BUILD) up to date
# DIR/env.sh holds the environment for programs run inside it (and env.sh in
# the second world's folder; run them as the user named in its file "user").
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cmd=${1:?up|down}; dir=${2:?sandbox folder}

stop_pid() { local f=$1; [ -f "$f" ] || return 0; kill "$(cat "$f")" 2>/dev/null || true; rm -f "$f"; }

# Waits up to a minute for a line matching $2 in file $1.
wait_for_line() {
  for _ in $(seq 600); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# Closes every descriptor above stderr but those named: what the world
# starts lives on, and must not hold the lock or a pipe of whoever (ctest)
# started this script, or that one waits for it to end.
close_fds() {
  local fd keep=" $* "
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    if [ "$fd" -gt 2 ] && [[ $keep != *" $fd "* ]]; then eval "exec $fd>&-" 2>/dev/null || true; fi
  done
}

# The command line (in cmd) that runs a command as the unprivileged world's
# user inside its environment; as_user runs it, spawn_as_user starts it in
# the background with its pid (ending that pid ends the command) in a file.
user_cmd() {
  local u=$1; shift
  cmd=(bash -c 'source "$1/env.sh"; shift; exec "$@"' _ "$u" "$@")
  if [ "$(id -u)" = 0 ]; then cmd=(runuser -u "$(cat "$u/user")" -- "${cmd[@]}"); fi
}
# Run from the world's folder: the caller's may be closed to the user.
as_user() { user_cmd "$@"; (close_fds; cd "$1"; exec "${cmd[@]}"); }
spawn_as_user() {   # U LOG [KEEP-FD] COMMAND...
  local u=$1 log=$2 keep=
  shift 2
  if [[ $1 =~ ^[0-9]+$ ]]; then keep=$1; shift; fi
  user_cmd "$u" "$@"
  (close_fds $keep; cd "$u"; exec "${cmd[@]}") >"$u/$log.log" 2>&1 &
  echo $! > "$u/$log.pid"
}

# The folders and links every prefix of ours gets: Wine's fonts, no Z:
# drive, D: = the build output, real profile folders instead of links.
seal_prefix() {
  local prefix=$1 build=$2
  for f in /usr/share/wine/fonts/*.ttf; do
    if [ -e "$f" ]; then cp -n "$f" "$prefix/drive_c/windows/Fonts/"; fi
  done
  rm -f "$prefix/dosdevices/z:" "$prefix/dosdevices/z::"
  [ -n "$build" ] && ln -sfn "$build" "$prefix/dosdevices/d:"
  find "$prefix/drive_c/users" -maxdepth 2 -type l | while read -r l; do rm -f "$l"; mkdir -p "$l"; done
}

# The unprivileged world's folder, when there is one.
unprivileged_world() {
  local u
  u=$(cat "$1/unprivileged.dir" 2>/dev/null) || return 1
  [[ $u == /tmp/kvn-unprivileged.* && -d $u ]] || return 1
  echo "$u"
}

# Copies into the world's D: drive what its user runs: the program folder
# and one file of the build, each only when newer than the copy.
refresh_copy() {
  local u=$1 build=$2 file=$3 rel
  mkdir -p "$u/build"
  cp -rpu "$build/bin" "$u/build/"
  if [ -n "$file" ]; then
    rel=${file#"$build"/}
    mkdir -p "$u/build/$(dirname "$rel")"
    cp -pu "$file" "$u/build/$rel"
  fi
  chmod -R a+rX "$u/build"
}

case "$cmd" in
down)
  if u=$(unprivileged_world "$dir"); then
    [ -f "$u/env.sh" ] && as_user "$u" timeout 10 "$WINESERVER_BIN" -k >/dev/null 2>&1 || true
    stop_pid "$u/xvfb.pid"
    rm -rf "$u"
  fi
  rm -f "$dir/unprivileged.dir"
  if [ -f "$dir/input/env.sh" ]; then "$0" down "$dir/input"; fi
  # Ends the server of the sandbox's prefix and every Wine process in it.
  if [ -f "$dir/env.sh" ]; then
    (source "$dir/env.sh" && timeout 10 "$WINESERVER_BIN" -k) >/dev/null 2>&1 || true
  fi
  stop_pid "$dir/xvfb.pid"
  ;;
unprivileged)
  # Wine run as root writes straight through read-only files and folders:
  # tests of read-only behaviour run here instead. Made at first use, once.
  # It lies under /tmp with copies of the programs, since the user may not
  # pass the folders above the build (a private checkout of root's).
  build=$(cd "${3:?build folder}" && pwd)
  [ -f "$dir/env.sh" ] || { echo "no sandbox at $dir" >&2; exit 1; }
  dir=$(cd "$dir" && pwd)
  exec 9> "$dir/unprivileged.lock"
  flock 9
  if u=$(unprivileged_world "$dir") && [ -f "$u/ready" ]; then exit 0; fi
  [ -n "${u:-}" ] && rm -rf "$u"
  u=$(mktemp -d /tmp/kvn-unprivileged.XXXXXX)
  chmod 755 "$u"
  echo "$u" > "$dir/unprivileged.dir"
  mkdir -p "$u/home" "$u/prefix"
  user=$(id -un); [ "$(id -u)" = 0 ] && user=nobody
  echo "$user" > "$u/user"
  sed -e "s|$dir/home|$u/home|g" -e "s|$dir/prefix|$u/prefix|g" -e '/DISPLAY=/d' "$dir/env.sh" > "$u/env.sh"
  [ "$(id -u)" = 0 ] && chown -R "$user" "$u/home" "$u/prefix"
  refresh_copy "$u" "$build" ""
  # Started as the user. A virtual display of its own: two Wine worlds on
  # one display disturb each other, and the user may not reach the caller's.
  exec 3> "$u/display"
  spawn_as_user "$u" xvfb 3 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp
  exec 3>&-
  for _ in $(seq 100); do [ -s "$u/display" ] && break; sleep 0.1; done
  [ -s "$u/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  echo "export DISPLAY=:$(head -n1 "$u/display")" >> "$u/env.sh"
  # The persistent server, as in "up": it is listening when this returns.
  if ! as_user "$u" "$WINESERVER_BIN" -p >"$u/wineserver.log" 2>&1; then
    echo "the Wine server did not start (see $u/wineserver.log)" >&2
    exit 1
  fi
  as_user "$u" "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >"$u/wineboot.log" 2>&1
  as_user "$u" bash -c "$(declare -f seal_prefix); seal_prefix \"\$WINEPREFIX\" '$u/build'"
  touch "$u/ready"
  ;;
input)
  # Real input goes to whatever window lies under the pointer or holds the
  # focus: on the display the other tests share, their windows would take it.
  build=$(cd "${3:?build folder}" && pwd)
  [ -f "$dir/env.sh" ] || { echo "no sandbox at $dir" >&2; exit 1; }
  dir=$(cd "$dir" && pwd)
  exec 9> "$dir/input.lock"
  flock 9
  [ -f "$dir/input/ready" ] && exit 0
  # What it starts lives on: it must hold neither the lock nor the output
  # pipe of the test that made it.
  if ! (close_fds; exec env -u DISPLAY "$0" up "$dir/input" "$build") >"$dir/input.log" 2>&1; then
    cat "$dir/input.log" >&2
    exit 1
  fi
  touch "$dir/input/ready"
  ;;
refresh)
  build=$(cd "${3:?build folder}" && pwd)
  dir=$(cd "$dir" && pwd)
  exec 9> "$dir/unprivileged.lock"
  flock 9
  u=$(unprivileged_world "$dir") || { echo "no unprivileged world in $dir" >&2; exit 1; }
  refresh_copy "$u" "$build" "${4:-}"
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
  # Nothing outside the sandbox is reachable: no Z: drive, profile folders
  # are real folders instead of links into HOME, D: is the build output.
  seal_prefix "$WINEPREFIX" "$build"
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
*) echo "usage: $0 up DIR BUILD | keep DIR | unprivileged DIR BUILD | input DIR BUILD | refresh DIR BUILD FILE | down DIR" >&2; exit 2;;
esac
