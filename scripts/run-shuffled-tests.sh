#!/usr/bin/env bash
# Runs every test program in one process each, in shuffled order and repeated, to find tests that
# depend on the order they run in or leave state behind for the next one (message handlers,
# settings, singletons). ctest starts one process per test and would hide both.
#   scripts/run-shuffled-tests.sh [build folder] [repeats] [parallel programs]
set -uo pipefail
BUILD=${1:-build}
REPEAT=${2:-3}
JOBS=${3:-3}
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/lumiscope-shuffled-XXXXXX")

run_one() {
  local program=$1 logs=$2 repeat=$3
  local name
  name=$(basename "$program")
  if QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$program" --gtest_shuffle --gtest_repeat="$repeat" \
      --gtest_brief=1 >"$logs/$name.log" 2>&1; then
    echo "ok      $name"
  else
    echo "FAILED  $name (seed and failures in $logs/$name.log)"
    return 1
  fi
}
export -f run_one

programs=$(find "$BUILD/tests" -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort)
if [ -z "$programs" ]; then
  echo "no test programs below $BUILD/tests: build first" >&2
  exit 2
fi
printf '%s\n' $programs | xargs -P "$JOBS" -I{} bash -c 'run_one "$@"' _ {} "$LOGS" "$REPEAT"
status=$?
if [ $status -eq 0 ]; then
  echo "every program passed shuffled, $REPEAT times over"
  rm -rf "$LOGS"
fi
exit $status
