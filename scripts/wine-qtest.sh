#!/usr/bin/env bash
# Runs a cross-built Qt Test program under Wine on the offscreen platform (or the one that
# ZEILWERK_QT_PLATFORM names) and prints its report. Wine passes no QT_* variable from Linux to Windows programs, and a Qt Test
# program's report does not reach a pipe there: the platform goes as an argument, the
# report through a file.
set -euo pipefail
program=$1
shift
report=$(mktemp --suffix=.txt)
trap 'rm -f "$report"' EXIT
status=0
"$(dirname "$0")/wine-run.sh" "$program" -platform "${ZEILWERK_QT_PLATFORM:-offscreen}" -o "Z:${report//\//\\},txt" "$@" \
    > /dev/null 2>&1 || status=$?
cat "$report"
exit "$status"
