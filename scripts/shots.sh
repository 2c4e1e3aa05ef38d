#!/usr/bin/env bash
# Pictures of every scripted page: runs each scripts/shots/*.ui under Xvfb at 1280x720 and 720x1280
# on the release build, on a fresh data directory per script, writing the pictures the scripts name
# into OUT/<width>x<height>/ (OUT defaults to build/shots). A script's first line may be
# "# flags: ..." to add flags of its own (e.g. --boot).
#   scripts/shots.sh [OUT] [NAME ...]     e.g. scripts/shots.sh /tmp/shots map garage
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/shots}"
shift || true
bin="$root/build/release/app/laneshift"
[ -x "$bin" ] || { echo "shots: build the release first (cmake --preset release && cmake --build --preset release --target laneshift)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "shots: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for f in "$root"/scripts/shots/*.ui; do names+=("$(basename "$f" .ui)"); done
fi
status=0
for size in 1280x720 720x1280; do
    mkdir -p "$out/$size"
    for name in "${names[@]}"; do
        script="$root/scripts/shots/$name.ui"
        [ -f "$script" ] || { echo "shots: no script $script" >&2; status=1; continue; }
        # A script may ask for flags of its own in a first-line comment: "# flags: --boot".
        flags=()
        read -r -a flags < <(sed -n '1s/^# flags://p' "$script") || true
        data="$(mktemp -d)"
        if (cd "$out/$size" && xvfb-run -a -s "-screen 0 ${size}x24" "$bin" --data-dir "$data" --size "$size" \
            --ui-script "$script" "${flags[@]}" >"$name.log" 2>&1); then
            echo "shots: $size $name"
        else
            echo "shots: $size $name failed (see $out/$size/$name.log)" >&2
            status=1
        fi
        rm -rf "$data"
    done
done
exit $status
