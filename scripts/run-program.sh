#!/usr/bin/env bash
# Starts the program; under a virtual display when no display is set.
set -euo pipefail
program="$1"; shift
args=("$@")
if [ "${#args[@]}" -eq 0 ] && [ -d examples ]; then
  first=$(ls examples/*.KXD 2>/dev/null | head -n 1 || true)
  [ -n "$first" ] && args=("$(realpath "$first")")
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "${args[@]}"
fi
exec "$program" "${args[@]}"
