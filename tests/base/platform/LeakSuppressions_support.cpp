// LeakSanitizer rules for this test binary: the system D-Bus library, which SDL opens
// when it starts any subsystem, keeps one buffer to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
