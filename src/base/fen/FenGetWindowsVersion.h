// The host version number that version-dependent switches compare against.
#pragma once

// Always 0 on this platform.
int FenGetWindowsVersion();
