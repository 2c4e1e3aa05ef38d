#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test preset and runs the whole CTest suite.
# The exit status is the suite's.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)"
ctest --preset test "$@"
