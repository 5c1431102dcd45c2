#!/usr/bin/env bash
# Builds (installing missing packages first) and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
exec "$here/build/bin/velmora" "$@"
