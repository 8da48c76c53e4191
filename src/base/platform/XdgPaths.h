// The user's home, configuration and data folders after the XDG base-directory rules.
#pragma once

#include <string>

// $HOME, else the password database's entry; empty when neither is known.
std::string Xdg_HomeDir();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty without a home.
std::string Xdg_ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; empty without a home.
std::string Xdg_DataHome();
// Creates the folder and every missing parent with the given mode; true when it exists after.
bool Xdg_MakeDirs(const std::string& path, unsigned mode);
