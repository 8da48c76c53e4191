# Reads ctest's LastTest.log and prints the failed tests whose only fault was LeakSanitizer's own
# tracer crashing at exit, joined by "|"; prints OTHER when any failed test has a fault of its own
# (a failed assertion, a sanitizer report, a real leak, a crash, a timeout), since re-running it
# could hide that fault.
/^[0-9]+\/[0-9]+ Testing: / { name = $3; lsan[name] = 0; own[name] = 0 }
/LeakSanitizer has encountered a fatal error/ { lsan[name] = 1 }
/^\[  FAILED  \]/ || / Failure$/ || /^(==[0-9]+==)?ERROR: / || /runtime error:/ || /^SUMMARY: / { own[name] = 1 }
/^Test Failed\./ { failed[name] = 1 }
END {
  for (n in failed) { if (!lsan[n] || own[n]) { print "OTHER"; exit } list = list sep n; sep = "|" }
  print list
}
