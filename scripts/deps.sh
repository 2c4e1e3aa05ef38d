#!/usr/bin/env bash
# Installs the Debian packages Laneshift needs to build, run and test. Installs only what is missing,
# so it is safe (and quick) to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libbullet-dev libopenal-dev libsqlite3-dev libssl-dev nlohmann-json3-dev libstb-dev libepoxy-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
