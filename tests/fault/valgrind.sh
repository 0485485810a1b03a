#!/usr/bin/env bash
# Runs test programs under Valgrind's memcheck, each with the command line
# and environment that ctest gives it, at most JOBS at once. Fails on any
# memory error and on any definitely lost block; valgrind.supp lists what
# memcheck misreads in the libraries below us.
#   tests/fault/valgrind.sh BUILD_DIR [CTEST_LABEL_REGEX [TEST_NAME_REGEX]]
# (labels default to core)
set -uo pipefail
build=${1:?build folder}
labels=${2:-core}
names=${3:-.}
here=$(cd "$(dirname "$0")" && pwd)
jobs=${JOBS:-4}
build=$(cd "$build" && pwd)
logs="$build/valgrind"
mkdir -p "$logs"
(cd "$build" && ctest --show-only=json-v1 -L "$labels" -R "$names") > "$logs/tests.json" || exit 1
python3 - "$logs/tests.json" "$logs" > "$logs/commands" <<'PY'
import json, shlex, sys
tests = json.load(open(sys.argv[1]))["tests"]
for t in tests:
    env = []
    for p in t.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            env = p["value"]
    cwd = next((p["value"] for p in t.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), ".")
    print(shlex.quote(t["name"]), shlex.quote(cwd), " ".join(shlex.quote(e) for e in env),
          "--", " ".join(shlex.quote(c) for c in t["command"]))
PY
[ -s "$logs/commands" ] || { echo "no tests match '$labels'"; exit 1; }

run_one() {
  local line=$1 here=$2 logs=$3
  eval "set -- $line"
  local name=$1 cwd=$2; shift 2
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  mkdir -p "$cwd"
  if (cd "$cwd" && env "${env[@]}" QTEST_FUNCTION_TIMEOUT=600000 QT_ENABLE_REGEXP_JIT=0 valgrind --tool=memcheck --error-exitcode=99 \
        --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --suppressions="$here/valgrind.supp" --gen-suppressions=all --num-callers=30 \
        --log-file="$logs/$name.log" "$@" > "$logs/$name.out" 2>&1); then
    echo "$name: clean"
  else
    echo "$name: FAILED (exit $?), see $logs/$name.log"
    grep -E "ERROR SUMMARY|definitely lost|FAIL!" "$logs/$name.log" "$logs/$name.out" | head -5
    return 1
  fi
}
export -f run_one
tr '\n' '\0' < "$logs/commands" | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$here" "$logs"
