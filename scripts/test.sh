#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the C++ files, builds the sanitizer test preset
# and runs the whole CTest suite. Fails when the suite fails or when a file is not formatted (the
# unformatted files are listed first; the suite still runs).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
format=0
bash scripts/check-format.sh || format=$?
cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)"
ctest --preset test "$@"
if [ "$format" -ne 0 ]; then
  echo "test.sh: the suite ran, but some files are not formatted (see the list at the start)"
  exit "$format"
fi
