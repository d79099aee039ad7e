#!/usr/bin/env bash
# Screenshots for review: the real kvn.exe (splash, main menu page, an area
# page, a tool's first page, the backup page, the toolbar with a hint, the
# about box; the registry cleaner's options and findings, the folder cleaner,
# the privacy page and its cookie list; the startup manager with its entry
# editor and the uninstall list with planted rows; the shutdown manager and
# every system-tweak page; the duplicate finder's options and groups, the
# result filter and the organize window; the result page, the recovery page,
# the report viewer, and the report in Debian's chromium, installed here when
# missing), the work windows (progress window at two moments of its
# animation, please-wait window) and kvnsched.exe's window on each of its five
# tasks and its date dialog, taken under a virtual display
# in a throw-away sandbox and written to build/screenshots/*.png. Argument: a
# gtest filter of the KvnScreenshots tests to take (default: all; the work
# windows and the scheduler are taken only then).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
scripts/build.sh --target kvn_window_tests kv_ui_tests kvnsched_window_tests >/dev/null
BUILD=${KVN_BUILD_DIR:-build}
sandbox=$BUILD/shots-sandbox
trap 'scripts/sandbox.sh down "$sandbox"' EXIT
scripts/sandbox.sh up "$sandbox" "$BUILD"
rm -rf "$BUILD/screenshots"
filter="KvnScreenshots.${1:-*}"
[ -n "${1:-}" ] || filter="$filter:KvnResults.DISABLED_Screenshots"
KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" 'D:\tests-bin\kvn_window_tests.exe' \
  --gtest_also_run_disabled_tests --gtest_filter="$filter"
if [ -z "${1:-}" ]; then
  KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" 'D:\tests-bin\kv_ui_tests.exe' \
    --gtest_also_run_disabled_tests --gtest_filter='WorkWindowsScreenshots.*'
  KVN_SANDBOX=$sandbox scripts/wine-run.sh "$BUILD" 'D:\tests-bin\kvnsched_window_tests.exe' \
    --gtest_also_run_disabled_tests --gtest_filter='SchedScreenshots.*'
fi
for bmp in "$BUILD"/screenshots/*.bmp; do
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
# The activity report as a real browser shows it (Wine has no HTML engine).
if [ -f "$BUILD/screenshots/report/Report.htm" ]; then
  command -v chromium >/dev/null || { apt-get update -qq && apt-get install -y -qq chromium >/dev/null; }
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,1100 \
    --screenshot="$PWD/$BUILD/screenshots/report-browser.png" \
    "file://$PWD/$BUILD/screenshots/report/Report.htm" 2>/dev/null || true
fi
ls -1 "$BUILD"/screenshots/*.png
