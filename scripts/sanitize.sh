#!/usr/bin/env bash
# `make sanitize`: builds the program, the tests and the fuzz target with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own, runs every test
# and then a short fuzz run of the model reader. Every sanitizer report stops the process that
# made it, so the run is clean exactly when it ends with "sanitize: clean".
#
#   SANITIZE_BUILD  build folder (build-sanitize)
#   JOBS            parallel jobs for the build and the tests (3)
#   FUZZ_SECONDS    length of the fuzz run (60)
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${SANITIZE_BUILD:-build-sanitize}
JOBS=${JOBS:-3}
FUZZ_SECONDS=${FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DLUMISCOPE_SANITIZE=ON -DLUMISCOPE_FUZZ=ON
cmake --build "$BUILD" -j "$JOBS"

export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1:abort_on_error=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LUMISCOPE_KEEP_GL_DRIVER=1

(cd "$BUILD" && ctest -j "$JOBS" --output-on-failure --timeout 1800)

# The fuzz run starts from model files the fixture generator writes.
models="$BUILD/fuzz-models"
seeds="$BUILD/fuzz-seeds"
corpus="$BUILD/fuzz-corpus"
rm -rf "$models" "$seeds"
mkdir -p "$models" "$seeds" "$corpus"
"$BUILD/lumiscope-fixture" --name rect --mesh rectangle --element quad8 --stages 2 \
  "$models/rect" >/dev/null
"$BUILD/lumiscope-fixture" --name tunnel --mesh opening --element tri6 --elements 300 \
  --field kirsch --material-boundary --stages 2 "$models/tunnel" >/dev/null
find "$models" -name '*.fea' -exec cp {} "$seeds" \;
QT_QPA_PLATFORM=offscreen "$BUILD/tests/fuzz/fuzz_model_reader" -max_total_time="$FUZZ_SECONDS" \
  -rss_limit_mb=4096 -timeout=60 -print_final_stats=1 "$corpus" "$seeds"

echo "sanitize: clean"
