#!/usr/bin/env bash
# Starts or ends the FTP tests' loopback server (tests/support/ftp_server.py).
#   ftp-server.sh start FOLDER   # serves FOLDER/root, port in FOLDER/port, pid in FOLDER/pid
#   ftp-server.sh stop FOLDER    # ends the server started there, by its pid
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?folder}
case "$cmd" in
start)
  "$0" stop "$dir"
  rm -rf "$dir"; mkdir -p "$dir"
  # Debian's interpreter, where the server's package is installed.
  /usr/bin/python3 "$(dirname "$0")/ftp_server.py" "$dir" >"$dir/server.log" 2>&1 </dev/null &
  echo $! > "$dir/pid"
  for _ in $(seq 100); do
    [ -s "$dir/port" ] && exit 0
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the FTP server did not start:" >&2; cat "$dir/server.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
*) echo "usage: $0 start|stop FOLDER" >&2; exit 2;;
esac
