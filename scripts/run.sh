#!/usr/bin/env bash
# Sets up, builds and starts Pictavo. Arguments go to the program (pictures
# to open). Without a session bus of its own, the program gets one, as the
# file icons it sets are kept by the desktop's metadata service on that bus.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PICTAVO_BUILD_DIR:-$here/build}"
jobs="${PICTAVO_JOBS:-$(nproc)}"

bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target Pictavo

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/pictavo-runtime-$(id -u)"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$build/bin/Pictavo" "$@"
fi
exec "$build/bin/Pictavo" "$@"
