// Opening a web or mail address, or a local folder, with the user's default application.
#pragma once

#include "base/platform/WinTypes.h"

#include <string>

// What is handed to the desktop: http, https or mailto addresses with no blank or
// control byte, or a file: address made from an absolute path of an existing folder.
// Empty when the text is none of these.
std::string Utils_BrowsableURL(LPCSTR text);

// The opener of checked addresses (the desktop's xdg-open unless replaced); 0 on success, which
// the desktop's opener gives only when it found something to open with.
using UrlOpener = int (*)(const char* url);
// Replaces the opener (tests record instead of opening); null restores the desktop's.
void Utils_SetUrlOpener(UrlOpener opener);

// True when the text was a browsable address and the desktop accepted it.
bool Utils_BrowseWeb(LPCSTR url);
// Does nothing and answers false.
bool Utils_BrowseWebFormal(LPCSTR url);
