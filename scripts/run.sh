#!/usr/bin/env bash
# Sets everything up and starts Ostrel from its run folder with the demo content.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
exec "${OSTREL_BUILD_DIR:-$root/build}/run/ostrel" "$@"
