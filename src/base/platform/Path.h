// Path resolver and the game's well-known folders: names from data ("info\recolor.fif") found on a
// case-sensitive disk without ever leaving the folder they are looked up in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder the game keeps its own user data in, inside the Application Support folder.
inline constexpr const char* kPathUserDataFolderName = "ARDENVALE4";

// One item of a folder listing.
struct PathEntry {
  std::string name;
  bool isDirectory = false;
};

// Orders names without regard to ASCII case, ties broken by their bytes, so every listing
// of the same folder comes out in the same order whatever the file system returns.
bool Path_NameLess(std::string_view a, std::string_view b);

// True when the two names are equal without regard to ASCII case (bytes from 0x80 up must match).
bool Path_NameEqualNoCase(std::string_view a, std::string_view b);

// Lists the folder's own items (never "." or "..") in Path_NameLess order. A symbolic link counts
// as what it points at; a dangling one as a file. False when the folder cannot be read.
bool Path_ListFolder(const std::string& folder, std::vector<PathEntry>& out);

// Splits a name from data into its components: backslashes and slashes both separate, runs of
// separators count as one, "." components are dropped. False, with out cleared, for a name that
// could leave the folder it is looked up in: an absolute name, a ".." component, an embedded
// zero byte, or a name with no component at all.
bool Path_SplitSafe(std::string_view name, std::vector<std::string>& out);

// The folder followed by the name, with exactly one "/" between them.
std::string Path_Join(std::string_view folder, std::string_view name);

// Finds an existing item named by a name from data inside the folder, matching each component
// without regard to case. An exact match of a component wins; among other matches the first in
// listing order is taken; components before the last must be folders. The folder itself is used
// as given. False when the name is refused by Path_SplitSafe or no such item exists.
bool Path_Resolve(std::string_view folder, std::string_view name, std::string& out);

// As Path_Resolve for an item about to be written: every component but the last must exist as a
// folder; the last takes the spelling of an existing item that matches it (so the write replaces
// "save.dat" rather than adding "SAVE.DAT" beside it), or the spelling given when none does.
bool Path_ResolveForWrite(std::string_view folder, std::string_view name, std::string& out);

// As Path_Resolve, and the item's real location (every symbolic link followed) must lie inside the
// folder's real location, so a link cannot lead a name from data out of the folder.
bool Path_ResolveInside(std::string_view folder, std::string_view name, std::string& out);

// True when the path names an existing folder (a link to one counts).
bool Path_IsFolder(const std::string& path);

// Creates the folder and every missing parent (mode 0700 for new ones); a trailing "/" is allowed.
// True when it exists as a folder afterwards.
bool Path_MakeFolders(const std::string& path);

// The user's home folder: $HOME when it is an absolute path, else the password database's entry.
// Ends with "/". False when neither is known.
bool Path_GetHomeFolder(std::string& out);

// The Application Support folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; the arguments are those two values (null when unset). Ends with "/".
// False when neither gives an absolute path.
bool Path_FindAppSupportFolder(const char* xdgDataHome, const char* home, std::string& out);

// The configuration folder, by the same rule: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config. Ends with "/". False when neither gives an absolute path.
bool Path_FindConfigFolder(const char* xdgConfigHome, const char* home, std::string& out);

// The bundle data folder: the data argument (the ARDENVALE4_DATA value) when it names a folder,
// else "data/" beside the executable, else "../share/ardenvale4/" from the executable's folder.
// Ends with "/". False when none of them is a folder.
bool Path_FindBundleDataFolder(const char* dataVariable, const std::string& executablePath,
                               std::string& out);

// The running program's own path (through /proc/self/exe); false when it cannot be read.
bool Path_GetExecutablePath(std::string& out);

// Path_FindAppSupportFolder over this process's environment (home from Path_GetHomeFolder),
// with the folder created when missing.
bool Path_GetAppSupportFolder(std::string& out);

// Path_FindConfigFolder over this process's environment; not created here (the first write does).
bool Path_GetConfigFolder(std::string& out);

// The game's user-data folder (kPathUserDataFolderName inside the Application Support folder),
// created when missing; ends with "/".
bool Path_GetUserDataFolder(std::string& out);

// Path_FindBundleDataFolder over this process's environment and executable.
bool Path_GetBundleDataFolder(std::string& out);
