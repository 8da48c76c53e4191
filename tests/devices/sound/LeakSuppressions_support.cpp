// Starting SDL's audio under a virtual X display makes libdbus keep an allocation it never
// frees; the leak checker is told so. Weak, so that another suppression list may take over.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
