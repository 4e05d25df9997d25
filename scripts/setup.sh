#!/usr/bin/env bash
# Installs what Ostrel needs (Debian packages from packages.txt), then configures and builds it.
# Safe to run again: it installs only what is missing and rebuilds only what changed.
# usage: setup.sh [TARGET...]   (no target: everything, the tests and benchmarks included)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OSTREL_BUILD_DIR:-$root/build}

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$root/packages.txt"

if ((${#missing[@]})); then
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        command -v sudo >/dev/null || { echo "setup: installing ${missing[*]} needs root or sudo" >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q >/dev/null
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ ! -f "$build/build.ninja" ]]; then
    echo "setup: configuring the build in $build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Quiet when there is nothing to build; otherwise ninja's progress shows, as a first build takes
# minutes. The lines ninja prints on every run, work or not, are left out.
ninja -C "$build" "$@" 2>&1 | awk -v what="${*:-everything}" '
    /^ninja: Entering directory/ || /Re-checking globbed directories/ || /^ninja: no work to do/ { next }
    !shown { print "setup: building " what; shown = 1 }
    { print; fflush() }'
