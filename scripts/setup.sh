#!/usr/bin/env bash
# Installs the missing Debian packages, then configures and builds into build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

"$here/scripts/install-packages.sh"

build_type=${VELMORA_BUILD_TYPE:-RelWithDebInfo}
extra=()
# A newer edition of the classifier lists, when one is given; otherwise the project's own data/dicts.
[ -n "${VELMORA_DICTS_DIR:-}" ] && extra+=("-DVELMORA_DICTS_DIR=$VELMORA_DICTS_DIR")

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${extra[@]}" >/dev/null
jobs=$(nproc)
cmake --build build -j "$jobs"
