// Scratch folders for the archive tests.
#include "base/rez/RezTemp_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

// Creates a uniquely named folder under the test temp directory, which Put and MakeDir fill and
// the destructor deletes with its contents.
RezTempDir::RezTempDir() {
  std::string pattern = testing::TempDir() + "rezXXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_sPath = pattern;
}

RezTempDir::~RezTempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_sPath, ec);
}

std::string RezTempDir::Put(const std::string& relative, const std::string& data) const {
  const std::filesystem::path p = std::filesystem::path(m_sPath) / relative;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream is closed at the end of this statement, so the data is written out before
  // the path is returned.
  std::ofstream(p, std::ios::binary) << data;
  return p.string();
}

std::string RezTempDir::MakeDir(const std::string& relative) const {
  const std::filesystem::path p = std::filesystem::path(m_sPath) / relative;
  std::filesystem::create_directories(p);
  return p.string();
}
