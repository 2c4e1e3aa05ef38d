#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game: windowed when a display is
# available, otherwise a headless bot race that prints its report. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset release >/dev/null
# Only the game itself: the test suites and benchmarks are built by scripts/test.sh and on request.
cmake --build --preset release -j "$(nproc)" --target laneshift

exe=build/release/app/laneshift
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "run: no display found, the bot plays one race headless instead"
exec "$exe" --headless --bot --races 1 --report - "$@"
