#!/usr/bin/env bash
# The choice of tests that scripts/test runs again: only those whose sole fault was the leak
# checker's tracer crashing at exit. Each case is a ctest log and the answer expected for it.
set -uo pipefail
awk_file="$(dirname "$0")/../../scripts/lsan-rerun.awk"
status=0

block() {  # name, result (Passed/Failed), output lines...
  local name=$1 result=$2; shift 2
  printf '1/9 Testing: %s\n1/9 Test: %s\nOutput:\n----\n' "$name" "$name"
  printf '%s\n' "$@"
  printf '<end of output>\nTest time =   0.5 sec\n----\nTest %s.\n\n' "$result"
}
tracer=("[  PASSED  ] 1 test." "Tracer caught signal 11: addr=0x0 pc=0x1 sp=0x2"
        "==77==LeakSanitizer has encountered a fatal error.")
assertion=("x_test.cpp:12: Failure" "Expected equality of these values:" "[  FAILED  ] A.B (3 ms)")
leak=("[  PASSED  ] 1 test." "==77==ERROR: LeakSanitizer: detected memory leaks"
      "SUMMARY: AddressSanitizer: 8 byte(s) leaked in 1 allocation(s).")

check() {  # case name, expected, log
  local got
  got=$(printf '%s' "$3" | awk -f "$awk_file")
  if [ "$got" != "$2" ]; then
    echo "FAILED: $1: expected [$2], got [$got]"
    status=1
  fi
}

check "tracer crash only" "A.Tracer" "$(block A.Tracer Failed "${tracer[@]}"; block A.Fine Passed "[  PASSED  ] 1 test.")"
check "tracer crash beside a failed assertion" OTHER \
  "$(block A.Tracer Failed "${tracer[@]}"; block A.Both Failed "${assertion[@]}" "${tracer[@]:1}")"
check "failed assertion alone" OTHER "$(block A.Assert Failed "${assertion[@]}")"
check "real leak" OTHER "$(block A.Leak Failed "${leak[@]}")"
check "tracer crash after a sanitizer report" OTHER \
  "$(block A.Ub Failed "x.cpp:3:5: runtime error: signed integer overflow" "${tracer[@]:1}")"
check "nothing failed" "" "$(block A.Fine Passed "[  PASSED  ] 1 test.")"
exit $status
