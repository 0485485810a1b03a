#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, at most JOBS at once, each on
# its seed corpus in fuzz/corpus/<target> (kept in the repository) plus a
# working corpus in the build folder, where new inputs go.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# A finding stops its target, leaves the input in BUILD_DIR/fuzz/findings
# and makes the script fail; copy it into the seed corpus once fixed.
set -uo pipefail
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-4}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$here"/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi
mkdir -p "$build/fuzz/findings" "$build/fuzz/logs"

run_one() {
  local t=$1 build=$2 seconds=$3 here=$4
  local work="$build/fuzz/work/$t" max_len=4096 len_control=100 leaks_per_run=1
  mkdir -p "$work"
  case $t in
    fuzz_recipe_file) max_len=14000 ;;
    fuzz_help|fuzz_help_viewer) max_len=40000 ;;
    fuzz_install_copy|fuzz_command_line) max_len=40000 ;;
    # Settings files of tens of kilobytes from the start, not only after
    # the inputs have slowly grown.
    fuzz_settings) max_len=40000 len_control=0 ;;
    fuzz_settings_startup) max_len=40000 len_control=0 ;;
  esac
  # The targets that build windows leave Qt's caches growing in every run,
  # so a leak check after each run would scan the heap every time; their
  # leaks are checked when the run ends, as the windows' tests check theirs.
  case $t in
    fuzz_help_viewer|fuzz_settings_startup) leaks_per_run=0 ;;
  esac
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     LSAN_OPTIONS=suppressions="$here/lsan.supp" \
     "$build/fuzz/$t" -max_total_time="$seconds" -max_len=$max_len -len_control=$len_control -detect_leaks=$leaks_per_run -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/fuzz/findings/$t-" \
       "$work" "$here/corpus/$t" > "$build/fuzz/logs/$t.log" 2>&1; then
    echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz/logs/$t.log" | grep -o '[0-9]*$') runs in ${seconds}s, nothing found"
  else
    echo "$t: FINDING, see $build/fuzz/logs/$t.log"; tail -30 "$build/fuzz/logs/$t.log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$build" "$seconds" "$here"
