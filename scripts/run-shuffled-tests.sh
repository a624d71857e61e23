#!/usr/bin/env bash
# Runs every test program in one process each, in shuffled order and repeated, to find tests that
# depend on the order they run in or leave state behind for the next one (message handlers,
# settings, singletons). ctest starts one process per test and would hide both.
#   scripts/run-shuffled-tests.sh [build folder] [repeats] [parallel programs]
# A failing program's line names the random seed of every pass that failed; the program run with
# --gtest_shuffle --gtest_random_seed=SEED repeats that order. Its whole log is kept.
# The 3-D window's tests run beside a private virtual X server (scripts/with-xvfb.sh), as ctest
# runs them. Each program gets a temporary folder of its own, removed after it.
set -uo pipefail
SCRIPTS=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build}
REPEAT=${2:-3}
JOBS=${3:-3}
LOGS=$(mktemp -d "${TMPDIR:-/tmp}/lumiscope-shuffled-XXXXXX")

# The seeds of the passes with a failure: every "Randomizing" note starts a pass; a pass that
# reports a failed test, or the last pass when the program ended without a report (a crash or a
# hang), is named.
failed_seeds() {
  awk '
    /Randomizing tests. orders with a seed of/ { seed = $(NF - 1); reported = 0 }
    /^\[  FAILED  \]/ && seed != "" && !reported { printf "%s ", seed; reported = 1; any = 1 }
    END { if (!any && seed != "") printf "%s ", seed }
  ' "$1"
}

run_one() {
  local program=$1 logs=$2 repeat=$3 scripts=$4
  local name work status
  name=$(basename "$program")
  # Short: the programs' sockets live below it, and a socket's path has room for 107 bytes.
  work=$(mktemp -d "${TMPDIR:-/tmp}/ls-XXXXXX")
  local runner=()
  if [ "$name" = test_view3d ]; then
    runner=("$scripts/with-xvfb.sh")
  fi
  TMPDIR=$work QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
    "${runner[@]}" "$program" --gtest_shuffle --gtest_repeat="$repeat" \
    >"$logs/$name.log" 2>&1
  status=$?
  rm -rf "$work"
  if [ $status -eq 0 ]; then
    echo "ok      $name"
    return 0
  fi
  local seeds failures
  seeds=$(failed_seeds "$logs/$name.log")
  failures=$(grep -E '^\[  FAILED  \] [A-Za-z_0-9/.]+' "$logs/$name.log" \
    | grep -v ' listed below:' | awk '{print $4}' | sort -u | tr '\n' ' ')
  echo "FAILED  $name (exit $status) seed ${seeds:-unknown}: ${failures:-no test reported}"
  echo "        repeat: $program --gtest_shuffle --gtest_random_seed=SEED; log: $logs/$name.log"
  return 1
}
export -f run_one failed_seeds

programs=$(find "$BUILD/tests" -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort)
if [ -z "$programs" ]; then
  echo "no test programs below $BUILD/tests: build first" >&2
  rm -rf "$LOGS"
  exit 2
fi
# The list comes from a file: xargs reads nothing else, whatever the programs print.
printf '%s\n' $programs >"$LOGS/programs"
xargs -a "$LOGS/programs" -P "$JOBS" -I{} bash -c 'run_one "$@" </dev/null' _ {} "$LOGS" \
  "$REPEAT" "$SCRIPTS"
status=$?
if [ $status -eq 0 ]; then
  echo "every program passed shuffled, $REPEAT times over"
  rm -rf "$LOGS"
else
  echo "logs kept in $LOGS"
fi
exit $status
