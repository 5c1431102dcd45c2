#!/usr/bin/env bash
# Builds (installing missing packages first) and runs the whole test suite; run as root (as CI does),
# it runs the suite once more as an unprivileged user (scripts/test-as-user.sh), since root passes
# tests of rights that an ordinary user would fail.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
cd "$here/build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
if [ "$(id -u)" -eq 0 ]; then
  "$here/scripts/test-as-user.sh"
fi
