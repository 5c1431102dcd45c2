#!/usr/bin/env bash
# Installs the missing Debian packages, then configures and builds into build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

mapfile -t wanted < <(grep -v '^\s*#' scripts/debian-packages.txt | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_type=${VELMORA_BUILD_TYPE:-RelWithDebInfo}
extra=()
# A newer edition of the classifier lists, when one is given; otherwise the project's own data/dicts.
[ -n "${VELMORA_DICTS_DIR:-}" ] && extra+=("-DVELMORA_DICTS_DIR=$VELMORA_DICTS_DIR")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${extra[@]}" >/dev/null
jobs=$(nproc)
cmake --build build -j "$jobs"
