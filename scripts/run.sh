#!/usr/bin/env bash
# Sets everything up and starts Ostrel from its run folder with the demo content.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Only what the player needs, so that it starts before the tests are built.
bash "$root/scripts/setup.sh" ostrel_run_folder
exec "${OSTREL_BUILD_DIR:-$root/build}/run/ostrel" "$@"
