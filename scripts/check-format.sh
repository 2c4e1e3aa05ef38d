#!/usr/bin/env bash
# Fails, listing the files, when a C++ file of the tree differs from what clang-format 14 makes of it
# under the tree's .clang-format. Skipped, with a message, when clang-format 14 is not installed
# (scripts/deps.sh installs it). Fix with: clang-format-14 -i <files>
#   scripts/check-format.sh           the files git knows of (tracked or new, not ignored)
#   scripts/check-format.sh FOLDER    every C++ file under FOLDER (its .clang-format applies)
set -euo pipefail
folder="${1:-}"
if [ -n "$folder" ]; then
  if [ ! -d "$folder" ]; then
    echo "format check: no folder '$folder'" >&2
    exit 2
  fi
  cd "$folder"
else
  cd "$(dirname "$0")/.."
fi

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     "$candidate" --version 2>/dev/null | grep -Eq 'version 14\.'; then
    formatter="$candidate"
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format check skipped: clang-format 14 is not installed (bash scripts/deps.sh installs it)"
  exit 0
fi

if [ -z "$folder" ] && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . \( -name build -o -name .git \) -prune -o \
    -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print | sed 's|^\./||' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "format check: no C++ files"
  exit 0
fi

# --dry-run names every file it would change in lines "<file>:<line>:<col>: warning: ...".
if ! report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$formatter" --dry-run 2>&1); then
  echo "format check: $formatter failed:"
  printf '%s\n' "$report" | grep -v 'warning: code should be clang-formatted' | head -20
  exit 1
fi
unformatted=$(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)

if [ -n "$unformatted" ]; then
  count=$(printf '%s\n' "$unformatted" | wc -l)
  echo "format check failed: $count file(s) differ from $formatter under .clang-format:"
  printf '%s\n' "$unformatted" | sed 's/^/  /'
  echo "fix with: $formatter -i <file>..."
  exit 1
fi
echo "format check: ${#files[@]} files formatted"
