// Rewrites chosen keys of a level file's text in place, keeping every other line, comment and
// section as it stands, in the syntax the info-file reader parses.
#pragma once

#include <string>
#include <vector>

struct SLevelFileKey {
  std::string section;
  std::string key;
  std::string value;
};

// The text with each key's value set: the first line of that key in the first section of that
// name (both compared as the reader does: any letter case, blanks around ignored) is replaced;
// a key the section lacks is added after the section's last key line; a missing section is added
// at the end. New lines take the text's own line end ("\r\n" when it uses it). Values are escaped
// so that "#" and "\" read back as written; line ends in values are dropped.
std::string LevelFile_SetKeys(const std::string& text, const std::vector<SLevelFileKey>& keys);
