#!/bin/sh
# Stands in for the default browser inside the project's Wine prefix: it records the address it
# was asked to open (in $VQ_URL_LOG when set) instead of starting a real browser.
if [ -n "${VQ_URL_LOG:-}" ]; then
  printf '%s\n' "$*" >> "$VQ_URL_LOG"
fi
echo "browser: would open $*" >&2
