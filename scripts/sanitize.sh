#!/usr/bin/env bash
# `make sanitize`: builds the program, the tests and the fuzz targets with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of their own, runs every test
# and then a short fuzz run of each reader's target. Every sanitizer report stops the process that
# made it, so the run is clean exactly when it ends with "sanitize: clean".
#
#   SANITIZE_BUILD  build folder (build-sanitize)
#   JOBS            parallel jobs for the build and the tests (3)
#   FUZZ_SECONDS    length of all the fuzz runs together, shared among the targets (360)
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${SANITIZE_BUILD:-build-sanitize}
JOBS=${JOBS:-3}
FUZZ_SECONDS=${FUZZ_SECONDS:-360}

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

# Each fuzz target runs for its share of FUZZ_SECONDS, starting from seeds the fixture program
# writes: model files with their logs and range files, a file of each small text format, the stage
# files and archives of a small model and means files.
targets=(model_reader query_point tools lines auto_format user_function log settings range
  stage_file archive stage_means options dxf_paste page_layout bolt_results typed_number)
models="$BUILD/fuzz-models"
seeds="$BUILD/fuzz-seeds"
corpus="$BUILD/fuzz-corpus"
rm -rf "$models" "$seeds"
mkdir -p "$models" "$seeds"
"$BUILD/lumiscope-fixture" --name rect --mesh rectangle --element quad8 --stages 2 \
  --load-steps 4 --srf 1.0,1.2,1.5 --critical-srf 1.2 "$models/rect" >/dev/null
"$BUILD/lumiscope-fixture" --name tunnel --mesh opening --element tri6 --elements 300 \
  --field kirsch --material-boundary --stages 2 --groundwater with-stress "$models/tunnel" >/dev/null
"$BUILD/lumiscope-fixture" --fuzz-seeds "$seeds" >/dev/null
seed() { # target, then the name patterns of its seeds among the models
  local target=$1
  shift
  mkdir -p "$seeds/$target"
  for pattern in "$@"; do
    find "$models" -name "$pattern" -exec cp {} "$seeds/$target" \;
  done
}
seed model_reader '*.fea'
seed log '*.log' '*.low' '*.srf' '*.slog'
seed range '*.rng' '*.rnw'
share=$((FUZZ_SECONDS / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
for target in "${targets[@]}"; do
  echo "== fuzz_$target for ${share} s"
  mkdir -p "$corpus/$target"
  QT_QPA_PLATFORM=offscreen "$BUILD/tests/fuzz/fuzz_$target" -max_total_time="$share" \
    -rss_limit_mb=4096 -timeout=60 -print_final_stats=1 "$corpus/$target" "$seeds/$target"
done

echo "sanitize: clean"
