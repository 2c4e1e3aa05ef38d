#!/usr/bin/env bash
# Pictures of every world under Xvfb at 1280x720 and 720x1280, on the release build: the art preview
# (worlds 0..5, 5 being the grey plain under the "Coming Soon!" card) and 20 s of the attract drive
# (worlds 0..4). Written as OUT/preview<N>-<size>.png and OUT/demo<N>-<size>.png.
#   scripts/world-shots.sh OUT [BIN]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: scripts/world-shots.sh OUT [BIN]}"
bin="${2:-$root/build/release/app/laneshift}"
[ -x "$bin" ] || { echo "world-shots: no game at $bin (build the release first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "world-shots: xvfb-run is missing (apt-get install xvfb)" >&2; exit 1; }
mkdir -p "$out"
shot() {  # name size flags...
    local name=$1 size=$2 data
    shift 2
    data="$(mktemp -d)"
    xvfb-run -a -s "-screen 0 ${size}x24" "$bin" --data-dir "$data" --size "$size" \
        --screenshot "$out/$name-$size.png" "$@" >"$out/$name-$size.log" 2>&1 ||
        echo "world-shots: $name $size failed (see $out/$name-$size.log)" >&2
    rm -rf "$data"
}
for size in 1280x720 720x1280; do
    for n in 0 1 2 3 4 5; do shot "preview$n" "$size" --preview-world "$n" --seconds 2 & done
    wait
    for n in 0 1 2 3 4; do shot "demo$n" "$size" --demo --world "$n" --seconds 20 & done
    wait
done
echo "world-shots: pictures in $out"
