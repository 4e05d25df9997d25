#!/usr/bin/env bash
# Sets everything up and runs every test: the ctest suites, then a short smoke run of each fuzz
# target, from its seeds and with its dictionary, where clang's libFuzzer runtime is present.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OSTREL_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"

# The layers of src/ and the engine's C interface inside src/engine: a wrong include fails here.
bash "$root/scripts/check_layers.sh"

ctest --test-dir "$build" --output-on-failure -j2 --timeout 600

fuzzer_runtime=$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null | head -n 1 || true)
if command -v clang++ >/dev/null && [[ -n "$fuzzer_runtime" ]]; then
    fuzz_build="$build-fuzz"
    if [[ ! -f "$fuzz_build/build.ninja" ]]; then
        CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DOSTREL_FUZZ=ON \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    # Quiet when there is nothing to build; everything ninja says otherwise is shown.
    if ! out=$(ninja -C "$fuzz_build" --quiet fuzz_all 2>&1); then echo "$out" >&2; exit 1; fi
    [[ "$out" == "ninja: no work to do." ]] || [[ -z "$out" ]] || echo "$out"
    failed=0
    for target in "$fuzz_build"/fuzz/*; do
        [[ -f "$target" && -x "$target" ]] || continue
        name=$(basename "$target")
        # New inputs go to a scratch folder; the seeds the build wrote and the format's dictionary
        # start the run inside the format.
        corpus=$(mktemp -d)
        # A private temporary folder, which the target must leave empty.
        scratch=$(mktemp -d)
        args=("$corpus")
        [[ -d "$fuzz_build/fuzz/seeds/$name" ]] && args+=("$fuzz_build/fuzz/seeds/$name")
        [[ -f "$fuzz_build/fuzz/dicts/$name.dict" ]] && args=(-dict="$fuzz_build/fuzz/dicts/$name.dict" "${args[@]}")
        if ! TMPDIR="$scratch" "$target" -max_total_time=4 -timeout=5 -rss_limit_mb=2048 "${args[@]}" >"$corpus.log" 2>&1; then
            echo "fuzz smoke: $name FAILED"; tail -n 30 "$corpus.log"; failed=1
        elif [[ -n "$(ls -A "$scratch")" ]]; then
            echo "fuzz smoke: $name FAILED: it left temporary files: $(ls -A "$scratch" | tr '\n' ' ')"; failed=1
        else
            echo "fuzz smoke: $name ok"
        fi
        rm -rf "$corpus" "$corpus.log" "$scratch"
    done
    ((failed == 0)) || exit 1
fi
