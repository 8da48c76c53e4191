// The start-up options dialog: nine low-level options (display mode, colour depth, audio
// work-arounds, logging, frame-limiter sleeping) chosen before the game window exists and
// kept in the preference store, where the game manager reads them while it starts.
#pragma once

#include <string>

#include "base/platform/WinTypes.h"

// The options-file name the values are filed under; the store keys them by section and key
// only, so the dialog and the game share them whatever the name.
inline constexpr const char* kStartupOptionsIniName = "Ardenvale4.ini";

// Runs the "STARTUP_OPTIONS" dialog over the stored options: IDOK (1) when the player
// pressed OK and the options were stored, IDCANCEL (2) for Cancel, -1 when the dialog
// could not be shown.
INT DoStartupDialog();

// The nine options from the store (a missing key gives its default) and back, as 0 or 1.
void ReadStartupOptions();
void WriteStartupOptions();

// The dialog procedure; non-zero for a message it handled.
INT StartupDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The user-data folder the last DoStartupDialog found (the executable's folder when the
// Application Support folder cannot be had), and the options file named after it.
const std::string& StartupOptions_GetUserDataPath();
const std::string& StartupOptions_GetIniFile();

// The launch switch that asks for the dialog: Shift cannot be read before the game window
// exists, so the player asks with this command-line argument instead.
inline constexpr const char* kStartupOptionsSwitch = "--startup-options";
bool StartupOptions_WantedAtLaunch(int argc, const char* const* argv);
// What the program does before its window exists: shows the dialog when the command line
// asks for it. False only when the player cancelled: the game must then not start. A dialog
// that cannot be shown leaves the stored options as they are and lets the game start.
bool StartupOptions_RunAtLaunch(int argc, const char* const* argv);
