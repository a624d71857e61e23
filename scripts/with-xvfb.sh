#!/usr/bin/env bash
# Runs a command with a private virtual X server, so that OpenGL (Mesa's software renderer) is
# available to programs on the offscreen platform of machines without a display. The server
# picks a free display number itself (-displayfd), so parallel runs never collide.
set -euo pipefail

folder=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$folder/display" 2>"$folder/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

# The server writes its display number once it accepts clients.
for _ in $(seq 1 400); do
  if grep -q '[0-9]' "$folder/display" 2>/dev/null; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with-xvfb: Xvfb did not start:" >&2
    cat "$folder/log" >&2
    exit 1
  fi
  sleep 0.025
done
if ! grep -q '[0-9]' "$folder/display"; then
  echo "with-xvfb: Xvfb gave no display number" >&2
  exit 1
fi
DISPLAY=":$(tr -d '[:space:]' <"$folder/display")"
export DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1
# In a sanitizer run (scripts/sanitize.sh sets LUMISCOPE_KEEP_GL_DRIVER) Mesa's driver is loaded
# with the program and so never unloaded: unloaded at exit, what it still held would be reported
# as leaked from an unknown module, which no suppression can name.
if [ -n "${LUMISCOPE_KEEP_GL_DRIVER:-}" ]; then
  for driver in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib64/dri/swrast_dri.so \
                /usr/lib/dri/swrast_dri.so; do
    if [ -f "$driver" ]; then
      export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
      break
    fi
  done
fi
"$@"
