#!/usr/bin/env bash
# Fuzzes one way into the plug-in with libFuzzer for the given number of seconds:
#   bash scripts/fuzz.sh preset SECONDS   # bytes as a preset file: load, render, play, undo, redo
#   bash scripts/fuzz.sh state SECONDS    # bytes as a host state: restore, play, save
# Builds with Debian's clang, with AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/.
# Starts from the committed corpus (tests/fuzz/corpus/<target>: the plug-in's own states and
# presets plus every input that ever failed) and keeps what it learns in build-fuzz/corpus/<target>.
# A finding lands in build-fuzz/findings/<target>/: once fixed, copy it into the committed corpus so
# that the replay test keeps it fixed. GF_JOBS sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:-}"
seconds="${2:-}"
if [[ ! "$target" =~ ^(preset|state)$ || ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 preset|state SECONDS" >&2
  exit 2
fi

# clang and its libFuzzer runtime serve only this script, so only it asks for them.
bash scripts/setup.sh clang-14 libclang-rt-14-dev

BUILD_DIR="${GF_FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${GF_JOBS:-$(nproc)}"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# The curve arithmetic that every render repeats for each table point stays out of the coverage
# tracing (tests/fuzz/coverage-ignorelist.txt says why).
coverage="-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=$PWD/tests/fuzz/coverage-ignorelist.txt"
flags="$coverage $sanitizers -fno-omit-frame-pointer -g"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$BUILD_DIR" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGF_BUILD_BENCH=OFF -DGF_BUILD_FUZZERS=ON "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" > /dev/null
cmake --build "$BUILD_DIR" --target "glimmerfold_fuzz_$target" --parallel "$jobs"

corpus="$BUILD_DIR/corpus/$target"
findings="$BUILD_DIR/findings/$target"
mkdir -p "$corpus" "$findings"

suppressions="$PWD/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# New inputs go into the first folder; the committed corpus is only read. One process owns the
# folder, so libFuzzer need not re-read it every second for inputs of others (-reload=0).
"$BUILD_DIR/tests/fuzz/glimmerfold_fuzz_$target" "$corpus" "tests/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -reload=0 \
  -artifact_prefix="$findings/"
