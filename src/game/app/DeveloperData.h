// The developer data folder: where developer mode reads loose files (level files and the like)
// in place of the archive's. Set by the preference Internal:DeveloperDataFolder, unset by default.
#pragma once

#include <string>

// The folder, or the empty text outside developer mode or while the preference is unset.
std::string GetDeveloperDataFolder();
// Reads the file named relative to the developer data folder (components matched without regard to
// case, never leaving the folder) into out. False, with a log line saying why, outside developer
// mode, without a folder, for a missing or unreadable file, or one larger than maxBytes.
bool ReadDeveloperDataFile(const char* relativeName, std::string& out, size_t maxBytes);
