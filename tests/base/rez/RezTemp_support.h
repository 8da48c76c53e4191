// A scratch folder per test, removed afterwards, with helpers to put files in it.
#pragma once

#include <string>

class RezTempDir {
 public:
  RezTempDir();
  ~RezTempDir();
  RezTempDir(const RezTempDir&) = delete;
  RezTempDir& operator=(const RezTempDir&) = delete;
  const std::string& Path() const { return m_sPath; }
  // Writes `data` at `relative` (with '/' separators), making folders on the way.
  std::string Put(const std::string& relative, const std::string& data) const;
  std::string MakeDir(const std::string& relative) const;

 private:
  std::string m_sPath;
};
