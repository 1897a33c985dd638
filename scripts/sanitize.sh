#!/usr/bin/env bash
# Builds the test suites with a sanitizer in a build folder of its own and runs them (under Xvfb,
# like scripts/test.sh):
#   bash scripts/sanitize.sh address   # AddressSanitizer + UndefinedBehaviorSanitizer, leak checks on
#   bash scripts/sanitize.sh thread    # ThreadSanitizer
# Test suite names after the kind (engine_tests core_tests ...) build and run only those.
# Reports that are not the project's own (the X display the interface tests open on purpose) are
# suppressed by the files in scripts/sanitizers/. GF_JOBS sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:-}"
shift || true
suites=("$@")
# ExprTk's one translation unit (engine/ExpressionEvaluator.cpp) is compiled without optimisation
# in the address build: once UBSan has instrumented ExprTk's templates, g++ 12 spends more than
# forty minutes optimising them, against about ten at -O0 on a busy 8-core machine. The unit keeps
# both sanitizers' checks, and the rest of the code keeps the build's optimisation.
extra=()
case "$kind" in
  address) sanitizers="-fsanitize=address,undefined"; extra=(-DGF_EXPRTK_COMPILE_OPTIONS=-O0) ;;
  thread) sanitizers="-fsanitize=thread"; extra=(-DGF_EXPRTK_COMPILE_OPTIONS=) ;;
  *) echo "usage: $0 address|thread [TEST_SUITE...]" >&2; exit 2 ;;
esac

bash scripts/setup.sh

BUILD_DIR="${GF_SANITIZE_BUILD_DIR:-build-sanitize-$kind}"
jobs="${GF_JOBS:-$(nproc)}"
flags="$sanitizers -fno-omit-frame-pointer -g"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGF_BUILD_BENCH=OFF -DGF_TEST_TIMEOUT=5400 \
  "${launcher[@]}" "${extra[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" > /dev/null
if [ ${#suites[@]} -gt 0 ]; then
  cmake --build "$BUILD_DIR" --parallel "$jobs" --target "${suites[@]}"
  only=(--tests-regex "^($(IFS='|'; echo "${suites[*]}"))\$")
else
  cmake --build "$BUILD_DIR" --parallel "$jobs"
  only=()
fi

suppressions="$PWD/scripts/sanitizers"
# The allocation-counting test replaces malloc, which the sanitizers' own allocator must own: it
# cannot run here, and only here.
export GTEST_FILTER="-AudioThreadAllocation.*"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="second_deadlock_stack=1:history_size=4:suppressions=$suppressions/tsan.supp"

xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 5400 --parallel "${GF_TEST_JOBS:-2}" "${only[@]}"
